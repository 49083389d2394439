#pragma once
#include "resultentry/frmresultentry.h"
#include "resultentry/retrieve.h"
#include <array>

namespace talvir {

// "Retrieve / Inquiry Result": a saved X-ray, CT or ultrasound result of the
// section reopened for rework, coding, verification and printing. It is
// result entry's window and result core under the retrieve profile
// (retrieve.h): the header, editor, doctors, coded text, result table,
// versions, films, images, previous results and dictation are result
// entry's; its own are the remarks and admitting-diagnosis tabs, the BI-RADS
// categories, the admission's ICD-10 rows, the procedure times and the six
// roads of its buttons. The request handed over (RequestNum) is loaded at
// opening; Enter in the surname box opens another saved result.
class frmRetrieve : public frmResultEntry {
    Q_OBJECT
  public:
    explicit frmRetrieve(QWidget* parent = nullptr);

    // Loads the request handed over (none: the form opens empty, for the
    // surname search). A request without a saved result, or a section the
    // form does not keep, is refused with a message.
    bool Form_Load() override;

    // The buttons' states of the result shown.
    resultentry::RetrieveFacts facts() const;
    // What a save writes: the form's values, its remarks and its own rows.
    resultentry::ResultValues retrieveValues() const;
    resultentry::RetrieveRows retrieveRows() const;

    void cmdSave_Click() override;
    void cmdPrint_Click() override;
    void cmdSaveVerify_Click() override;
    void cmdPrintVerify_Click() override;
    void cmdDirectPrintVerify_Click() override;
    void cmdPrint1_Click() override;
    void runButton(resultentry::RetrieveButton button);

    // A category ticked while another is: "Choose only One", the tick undone.
    void chkFindings_Click(int index);
    void chkIncludeFindings_Click();
    // The code typed in a diagnosis row checked against the code list.
    void CheckICDCode(int row);

    static constexpr int kIcdRows = 20;

    QLabel* Label6;     // the title band
    QLabel* lblRemarks; // "Verified by: ..." above the editor
    QTabWidget* tabResult; // "SSTab1": Interpretation, Remarks, Admitting Diagnosis
    QTextEdit *rtfRemarks, *rtfDiagnosis;
    QPushButton *Command1, *Command2; // "Start Date", "End Date"
    QDateTimeEdit *dtStartDate, *DTEndDate;
    QFrame* fraFindings;
    std::array<QCheckBox*, resultentry::kFindingCategories> chkFindings{};
    QCheckBox* chkIncludeFindings;
    std::array<QLineEdit*, kIcdRows> txtICDCode{}, txtICDDescription{};
    std::array<QPushButton*, kIcdRows> cmdSearch{};
    // The whole description of a diagnosis row, which its box is too narrow
    // to show: F11 in the row's code box or entering its description box.
    QFrame* frmICD;
    QLabel* lblICD;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool runKey(int key) override;

  private:
    void buildRetrieveControls();
    void clearRetrieveState();
    void showRetrieveRows();
    void applyButtons();
    QString patientSex() const;
    void showICD(int row);
    static QDateTime given(const QDateTimeEdit* picker);
};

namespace resultentry {
// Registers frmRetrieve under its form name: a new window for every opening.
void registerRetrieveScreen();
} // namespace resultentry

} // namespace talvir
