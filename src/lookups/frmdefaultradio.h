#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir {

struct SectionInfo;

// The modal editor of the current section's default radiologist: the one row
// of the section's table, picked through the code search's doctor search.
class frmDefaultRadio : public QDialog {
    Q_OBJECT
  public:
    // Creates the form, loads the section's row and shows it modally. With
    // no section chosen it says so and shows nothing.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    explicit frmDefaultRadio(QWidget* parent = nullptr);
    bool Form_Load();
    void txtSname_LostFocus();
    void cmdOk_Click();
    void cmdClose_Click();

    const SectionInfo* section_ = nullptr;
    bool searching_ = false;

    QLabel* Label6;
    QLineEdit* txtCode;
    QLineEdit* txtSname;
    QLineEdit* txtFname;
    QLineEdit* txtMname;
    QPushButton* cmdOk;
    QPushButton* cmdClose;
};

} // namespace talvir
