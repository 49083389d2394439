#pragma once
#include "setup/setupeditormodel.h"
#include <QDialog>

class QTabWidget;
class QGroupBox;
class QLabel;
class QPushButton;

namespace talvir {

// The section setup editor: the current section's setup row, the
// workstation's access row and options, the section revenue codes, the
// background picture, the result font and the PACS viewer settings. The
// controls mirror a SetupEditorModel, which holds the rules; Save writes the
// stores in one transaction and puts the values into effect after it.
class frmSetup : public QDialog {
    Q_OBJECT
  public:
    explicit frmSetup(QWidget* parent = nullptr);

    // Fills the editor for the current section; false when it could not be read (said).
    bool Form_Load();
    void cmdSave_Click();
    // The administrator who allowed this opening (checked again at each save).
    void setAdministrator(const QString& employeeCode) { administrator_ = employeeCode; }
    const setup::SetupEditorModel& model() const { return model_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    QWidget* generalTab();
    QWidget* markupsTab();
    QWidget* requestsTab();
    QWidget* resultsTab();
    QWidget* mappingTab();
    QWidget* securityTab();
    void refresh();
    void wire();
    void optDepartment_Click(int index);
    void cmdAddPicture_Click();
    void storePicture();
    void cmdFont_Click();
    void savePacs();

    setup::SetupEditorModel model_;
    QString administrator_;
    QString picturePath_;
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* fraSyngo = nullptr;
    QWidget* pctPreview = nullptr;
    QLabel* imgPhoto = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    bool loading_ = false;
};

} // namespace talvir
