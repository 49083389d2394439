#pragma once
#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The modal pick list of a result format, or of a film type when asked for
// films: the caller sets the criteria and its current code and description,
// shows it, and reads the code and description back (those handed in after
// Cancel). One instance serves the program; its values stay between uses.
class frmSearchFormFormats : public QDialog {
    Q_OBJECT
  public:
    static frmSearchFormFormats& instance();

    // "FILMS" lists the section's film types; anything else its formats.
    void setCriteria(const QString& vCriteria) { criteria_ = vCriteria; }
    QString Criteria() const { return criteria_; }
    // The code; it is also the search text the list opens with.
    void setFormatID(const QString& vFormatID) { formatId_ = vFormatID; }
    QString FormatID() const { return formatId_; }
    void setFormatName(const QString& vFormatName) { formatName_ = vFormatName; }
    QString FormatName() const { return formatName_; }

    // Loads the list for the values set and shows the picker modally. A list
    // that cannot be read is shown as a failure and the picker stays closed.
    void showPicker();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit frmSearchFormFormats(QWidget* parent = nullptr);
    bool Form_Load();
    void cmdSelect_Click();
    void cmdCancel_Click();

    QString criteria_, formatId_, formatName_;

    QFrame* Shape2;
    QLabel* imgTitle;
    QLabel* lblTitle;
    QLabel* lblSTitle;
    QLabel* lblHospital;
    QLineEdit* txtSearchStr;
    QGroupBox* fraDispWinFrame;
    QTableWidget* grdDispWindow;
    QLabel* lblTotalCap;
    QLabel* lblTotal;
    QCheckBox* chkAutoSearch;
    QLabel* imgHelpTip;
    QLabel* lblHelpTip;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;
};

} // namespace talvir
