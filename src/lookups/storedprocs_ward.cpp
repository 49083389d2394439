#include "common/session.h"
#include "lookups/admissionchecks.h"
#include "lookups/labchecks.h"
#include "lookups/storedprocs.h"
#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>

// The checks that the laboratory request forms make as a ward would: the
// ward's clearance of the patient, the exam master's limits, the Routine/Stat
// choice, and the patient's transplant and dialysis state.

namespace talvir::StoredProcs {

namespace {

constexpr QLatin1String kClearedDepartment("STATION..sp_Nurse_Check_ClearedDepartment");
constexpr QLatin1String kUpdateOtherInfo("STATION..sp_Nurse_Update_OtherInfo");
// The admission number in the laboratory request form's box.
QString labRequestAdmission()
{
    QWidget* form = ui::findForm(QStringLiteral("frmRequestLab"));
    auto* box = form ? form->findChild<QLineEdit*>(QStringLiteral("txtIDNum")) : nullptr;
    if (!box)
        throw Failure(
            QStringLiteral("The laboratory request form frmRequestLab with its admission number is not open."));
    return box->text();
}

QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

bool IsDepartmentCleared(QString& admissionNum, QString& departmentId)
{
    const db::Result r = userDb().call(kClearedDepartment, {admissionNum.trimmed(), departmentId.trimmed()});
    return !r.empty() && !r.first().text(QStringLiteral("ClearDate")).isEmpty();
}

void RemoveExamFromGrid(const QString& examCode, QTableWidget* grid)
{
    // The grid's heading is its header row: data rows are rows 0 and on, and
    // a grid of one data row keeps it, emptied, as its placeholder.
    const QString code = examCode.trimmed();
    for (int row = 0; row < grid->rowCount();) {
        const bool onlyRow = grid->rowCount() == 1;
        if (onlyRow && cell(grid, 0, 1).isEmpty())
            break;
        if (cell(grid, row, 3).trimmed() != code) {
            ++row;
            continue;
        }
        if (onlyRow) {
            for (int column = 1; column <= 4 && column < grid->columnCount(); ++column)
                if (QTableWidgetItem* item = grid->item(0, column))
                    item->setText(QString());
            break;
        }
        grid->removeRow(row);
        row = 0;
    }
}

double GetLabExamMaxQty(const QString& labExamId)
{
    return checks::labExamMaxQty(userDb(), labExamId.trimmed());
}

void GetLabExamStatInfo(const QString& labExamId, QWidget* form)
{
    const auto flag = checks::labExamStat(userDb(), labExamId);
    if (!flag)
        return;
    const lab::StatChoice choice = lab::statChoice(*flag, userDb().serverNow());
    auto* routine = form->findChild<QAbstractButton*>(ui::indexed(QStringLiteral("Option1"), 0));
    auto* stat = form->findChild<QAbstractButton*>(ui::indexed(QStringLiteral("Option1"), 1));
    if (!routine || !stat)
        throw Failure(QStringLiteral("The form %1 has no Routine and Stat options.").arg(form->objectName()));
    routine->setEnabled(choice.routineEnabled);
    stat->setEnabled(choice.statEnabled);
    (choice.stat ? stat : routine)->setChecked(true);
}

void UpdateNurseOtherInfo()
{
    const auto& s = session();
    db::Database& d = userDb();
    const QString admission = labRequestAdmission();
    // The admission's flags' row, which credit and collections writes too,
    // is taken before the department's writer lock (see db::RowsFirst):
    // held by another, the write waits holding nothing, and past the wait
    // is refused in words naming the writer.
    db::RowsFirst first;
    first.tables = {QStringLiteral("PATIENT_DATA..tbPatient2")};
    if (d.backend() == db::Backend::PostgreSQL) {
        first.sql = QStringLiteral("WITH t0 AS (SELECT 1 FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?"
                                   " FOR NO KEY UPDATE SKIP LOCKED) SELECT (SELECT COUNT(*) FROM"
                                   " PATIENT_DATA..tbPatient2 WHERE IdNum = ?) - (SELECT COUNT(*) FROM t0) AS c0");
        first.params = {admission.trimmed(), admission.trimmed()};
        first.waitingFor = QStringLiteral("Credit and collections is writing this patient's flags: the remarks wait "
                                          "until it has finished.");
        first.heldAdvice = QStringLiteral("Credit and collections is still writing this patient's flags. Store the "
                                          "remarks again once it has finished.");
    }
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::FailTheSave, first);
    d.call(kUpdateOtherInfo, {admission, s.gTransplantId, s.gDialysisId, QStringLiteral("I")});
    tx.commit();
}

void LoadPatientProgramFlags()
{
    auto& s = session();
    const auto flags = checks::programFlags(userDb(), labRequestAdmission());
    if (!flags)
        return;
    s.gTransplantId = flags->transplantId;
    s.gDialysisId = flags->dialysisId;
    if (const auto t = lab::transplantText(s.gTransplantId))
        s.gTransplantText = *t;
    if (const auto t = lab::dialysisText(s.gDialysisId))
        s.gDialysisText = *t;
}

} // namespace talvir::StoredProcs
