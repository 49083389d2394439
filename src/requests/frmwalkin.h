#pragma once
#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace talvir {

// Walk-in registration: a person who comes for a cash examination and has no
// hospital record gets a walk-in number, which becomes the hospital number
// in the walk-in master. The opener sets FromAssessment, shows the form, and
// reads NewEntry (True after a save) and WalkInNumber (the number issued by
// the save; empty after Close), which the assessment's patient picker hands
// on to the assessment.
class frmWalkIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool FromAssessment MEMBER FromAssessment)
    Q_PROPERTY(bool NewEntry MEMBER NewEntry)
    Q_PROPERTY(QString WalkInNumber MEMBER WalkInNumber)
  public:
    explicit frmWalkIn(QWidget* parent = nullptr);

    bool FromAssessment = false;
    bool NewEntry = false;
    QString WalkInNumber;

    void cmdSave_Click();
    void cmdClose_Click();
    void cmdAddress_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* lblTitle;
    QLineEdit *txtSname, *txtFname, *txtMname, *txtBirth, *txtAge, *txtHouse, *txtBarangay, *txtTown;
    QGroupBox *fraSex, *fraCivil, *fraAddress;
    std::array<QRadioButton*, 2> optSex{};
    std::array<QRadioButton*, 6> optCivil{};
    QPushButton *cmdAddress, *cmdSave, *cmdClose;
    // Says where the town is picked and puts the pick back in the box.
    void refuseTown();
    // The zip code of the address picked in this opening (never shown), and
    // the town and province the pick put in the box.
    QString zipCode_, pickedTown_;
};

} // namespace talvir
