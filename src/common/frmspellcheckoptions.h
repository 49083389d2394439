#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace talvir {

// Dictionary maintenance: re-creates the spell-check dictionary from the
// full word list beside the program, or adds the words of another list that
// it lacks. The options are shown only to a user whom the current-user
// component allows to change settings.
class frmSpellCheckOptions : public QDialog {
    Q_OBJECT
  public:
    explicit frmSpellCheckOptions(QWidget* parent = nullptr);

  private:
    void cmdAdmin_Click();
    void cmdCreateDictionary_Click();
    void cmdSelectFile_Click();
    void cmdUpdateDictionary_Click();
    // Lets the user tick Stop; true while it is not ticked.
    bool keepGoing();

    QPushButton* cmdAdmin;
    QGroupBox* fraOptions;
    QPushButton* cmdCreateDictionary;
    QLabel* Label2;
    QPushButton* cmdSelectFile;
    QLabel* lblFile;
    QPushButton* cmdUpdateDictionary;
    QCheckBox* chkStop;
    QLabel* lblStatus;
};

} // namespace talvir
