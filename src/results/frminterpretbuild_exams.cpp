// The exam of a coded interpretation, its exam links, and the list of
// interpretations filtered by exam.
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "results/frminterpretbuild.h"
#include "results/masterdata.h"
#include "suite/components.h"
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <stdexcept>

namespace talvir {

using results::twips;

// Ties coded interpretations to exams in both directions: a picked exam is linked to or unlinked
// from the code in the entry fields, and a double-clicked exam narrows the interpretation grid to
// that exam. The picker fills the exam ID and name boxes that the save and delete handlers read
// back. Those two handlers share one order: refusal check, approver's confirmation, database call,
// then a message that tells a change from no change.
void frmInterpretBuild::RefreshExams()
{
    results::fillList(grdExams,
                      [&] {
                          return userDb().call(
                              QStringLiteral("RADIOLOGY..spRadio_ViewExams"),
                              {session().gSectionRevenueId, QStringLiteral("A"), txtExamCriteria->text()});
                      },
                      QStringLiteral("The exams of the section cannot be listed."), {1000, 5500});
}

void frmInterpretBuild::pickExam()
{
    // The section code decides which exam search applies. A kind of 0 means the section has none,
    // and the button then does nothing.
    const int kind = results::examSearchKind(session().gSectionCode);
    if (kind == 0)
        return;
    try {
        auto& search = session().gCodeSearch;
        if (!search)
            throw std::logic_error("The code search was not created at start-up.");
        // A false return leaves both exam boxes as they were. The record is read only after a true
        // return, and with the same kind that was searched.
        if (!search->SearchListing(txtExamID->text().trimmed(), kind))
            return;
        const suite::CodeSearchExam& record = *search->examRecord(kind);
        txtExamID->setText(record.ResultCode);
        txtExamName->setText(record.Exam);
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The exams cannot be searched."), e);
    }
}

void frmInterpretBuild::cmdSaveExam_Click()
{
    if (txtExamName->text().isEmpty())
        return;
    // A non-empty refusal is itself the message to show. Checking it first spares the approver a
    // prompt for a link that cannot be made.
    if (const QString refusal = results::examLinkRefusal(txtExamID->text(), txtCode->text()); !refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    bool saved = false;
    try {
        if (!results::approverConfirms(this))
            return;
        // False means the link was there already; a failed save arrives as an exception instead,
        // so the two get different messages.
        saved = results::saveExamLink(userDb(), txtExamID->text(), txtExamName->text(), txtCode->text(), context());
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The exam could not be linked to the interpretation."), e);
        return;
    }
    ui::MsgBox(saved ? QStringLiteral("Data successfully saved.")
                     : QStringLiteral("The exam is linked to this interpretation already: nothing was changed."),
               ui::Buttons::OK, ui::Icon::Information);
    txtExamID->setFocus();
}

void frmInterpretBuild::cmdExamDel_Click()
{
    if (txtExamName->text().isEmpty())
        return;
    if (const QString refusal = results::examLinkRefusal(txtExamID->text(), txtCode->text()); !refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    bool deleted = false;
    try {
        if (!results::approverConfirms(this))
            return;
        // The exam ID and the interpretation code identify the link; the name box only gates the
        // handler.
        deleted = results::deleteExamLink(userDb(), txtExamID->text(), txtCode->text(), context());
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The exam's link to the interpretation could not be removed."), e);
        return;
    }
    ui::MsgBox(deleted ? QStringLiteral("Data successfully deleted.")
                       : QStringLiteral("The exam is not linked to this interpretation: nothing was changed."),
               ui::Buttons::OK, ui::Icon::Information);
}

void frmInterpretBuild::grdExams_DblClick()
{
    // The current row is -1 when the grid has no current cell.
    const int row = grdExams->currentRow();
    if (row < 0)
        return;
    const auto& s = session();
    try {
        results::bindGrid(grdTable, userDb().call(QStringLiteral("RADIOLOGY..spRadio_ViewInterpretation"),
                                                  {s.gSectionRevenueId, txtSearch->text(),
                                                   results::cellText(grdExams, row, 0), s.gUserDoctorId}));
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The coded interpretations of the exam cannot be listed."), e);
        return;
    }
    results::setColumnWidth(grdTable, 0, 1000);
    if (grdTable->rowCount() > 0)
        grdTable->setCurrentCell(0, 0);
    // Reached only after a successful listing, so a failure leaves the user on the tab where the
    // exam was chosen.
    tabBuild->setCurrentIndex(0);
}

} // namespace talvir
