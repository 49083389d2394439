#pragma once
#include "requests/markup.h"
#include <QDialog>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The window of the request-entry kit that every form pricing a request is:
// it loads once, when it first shows or when an opener or a test asks, runs
// its first activation after the load, keeps Enter for its boxes (never a
// default button) and leaves through the form's own Exit on Escape. It makes
// the panels and buttons every such form has, under their control names: the
// buttons at the foot, the supplies of the exams, the message panel of the
// clinical reason and the additional diagnosis of a CT request.
namespace talvir::requests {

struct ClinicalFields;
class EntryGridModel;

class EntryForm : public QDialog {
    Q_OBJECT

  public:
    // The load as the first showing runs it (tests call it directly). A
    // failure is shown with the form's own sentence; the form's showing then
    // closes it at once.
    void ensureLoaded();
    // What the clerk is told of a waiting request's exam line (a ward's
    // request or a schedule processed) that came without a price of its
    // own: its lines come priced and greyed, so the form is not shown and the
    // request stays waiting. Nothing when every exam line has one, or the
    // form was opened otherwise.
    virtual std::optional<QString> unpricedWaitingLine() const { return std::nullopt; }

    // Controls, under their original names; null where the form makes no such panel.
    QPushButton *cmdSupplies = nullptr, *cmdCDF = nullptr, *cmdSave = nullptr, *cmdPrint = nullptr, *cmdClose = nullptr,
                *cmdOk = nullptr;
    QGroupBox *fraSupplies = nullptr, *fraMsg = nullptr, *frmAddInfo = nullptr;
    QTableWidget* grdSupplies = nullptr;
    QLabel *Label21 = nullptr, *lblWarningMsg = nullptr, *lblOpenAddInfo = nullptr, *lblCloseAddInfo = nullptr;
    std::array<QLabel*, 10> Label4{}; // the codes the Dept. column takes
    QLineEdit *txtMedia = nullptr, *txtCreatinine = nullptr, *txtEKG = nullptr, *txtOximeter = nullptr,
              *txtParticular = nullptr, *txtPrecaution = nullptr, *txtRelevant = nullptr;

  protected:
    // `loadFailure` is what a failed load says before the error's own text.
    EntryForm(QWidget* parent, const QString& loadFailure);

    virtual void Form_Load() = 0;
    // Once, at the first showing after the load. A failure (an exception)
    // is said and closes the form.
    virtual void Form_Activate() = 0;
    // Save, Save/Print and Exit, which Escape anywhere on the form runs too.
    virtual void cmdSave_Click() = 0;
    virtual void cmdPrint_Click() = 0;
    virtual void cmdClose_Click() = 0;

    // Leaving the form unsaved (its Exit, or Escape): the form's question
    // (leaveUnsavedQuestion: `notSaved`, or `leave` after a save whose
    // outcome is not known yet), No the default, is asked only where
    // something typed would be lost: `linesTyped` (a line of the entry as
    // the save would read it) on a form that can save it (Save or
    // Save/Print on). A form with no line, or one that can post nothing,
    // loses nothing and goes without a word. True: the form may go.
    bool mayLeave(bool linesTyped, const QString& notSaved = QStringLiteral("Request not saved. Exit anyway?"),
                  const QString& leave = QStringLiteral("Exit anyway?"));

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A form that its load or first activation closes (an account billed
    // today, an admission not on file, a load or activation that failed) is
    // hidden once its showing is over.
    void setVisible(bool visible) override;

    // The load's mark-up step: the section's regular hours (beyondRegHrs_),
    // a Sunday or holiday ticks `holiday`; a section without the hours set
    // up, or without department codes, is said so with the place to set
    // them, and `refused` (the grid, Save and Save/Print) are disabled:
    // nothing can be charged until the setup is done.
    void loadMarkupSetup(QCheckBox* holiday, std::initializer_list<QWidget*> refused);

    // --- The panels and buttons, in the order the form makes them ------------------
    // The window titled `title`: the title band (`band` its control name)
    // over the header's two columns; the form adds what goes below.
    struct Window {
        QLabel* band;
        QBoxLayout *layout, *left, *right;
    };
    Window makeWindow(const char* band, const QString& title);
    // Supplies, the assistance fund's button (hidden until the fund pays),
    // then `beside` (a link) where given, and Save, Save/Print and Exit to
    // the right.
    QHBoxLayout* makeButtons(const QString& cdfCaption, QWidget* beside = nullptr);
    // The legend over the grid: its `caption` ("Dept. Codes : "), then the
    // codes the Dept. column takes, one label each (requests::showDepartmentCodes).
    QHBoxLayout* makeDeptCodes(QLabel* caption);
    // The exams' supplies over the form at `place`, shown and hidden by Supplies.
    void makeSuppliesPanel(const QRect& place);
    // The message panel of the clinical reason at `place`: its heading is a
    // label of its own (`Label21`) or the panel's title.
    enum class MessageHeading { Label, Title };
    void makeMessagePanel(MessageHeading heading, const QRect& place);
    // The additional diagnosis of a CT request: the link that opens it,
    // which the form lays out, and the panel at `place` with the boxes under
    // the form's captions in the form's order (txtMedia, txtCreatinine,
    // txtEKG, txtOximeter, txtParticular, txtPrecaution, txtRelevant).
    QLabel* makeAdditionalDiagnosis(std::initializer_list<std::pair<const char*, QString>> boxes, const QRect& place);
    // The clinical fields as the save reads them, with the form's reason and
    // surgical-history boxes (line or text boxes).
    ClinicalFields clinicalFields(const QWidget* reason, const QWidget* surgical) const;

    // One run of the mark-up engine over the coded lines under the form's
    // boxes (STAT, ER patient, holiday, portable) and its regular hours: a
    // fee typed as an amount keeps that amount as its price first, so that
    // the run marks up the fee itself; `statLine` is a line's own STAT.
    // A failure is shown and gives nothing; an unrecognised operator is
    // said once. A line a receipt paid is left at its amount. The lines
    // marked up, each with its result.
    struct MarkedUpLine {
        int line;
        pricing::MarkupResult result;
    };
    std::vector<MarkedUpLine> markUpLines(EntryGridModel& lines, std::array<const QCheckBox*, 4> boxes,
                                          const pricing::MarkupPolicy& policy,
                                          const std::function<bool(int line)>& statLine);

    bool beyondRegHrs_ = false; // now is beyond the section's regular hours
    bool f12OpensSop_ = false;  // F12 lists the standard operating procedures

  private:
    // What an opening that failed says before the error's own text, and in
    // its place for the server out of reach.
    QString openFailure() const;
    static QString serverAway();

    QString loadFailure_;
    bool loaded_ = false, loadFailed_ = false, activated_ = false;
    bool showing_ = false, closedWhileShowing_ = false;
};

} // namespace talvir::requests
