// The setup editor on ten years of data: loading a section's setup (its row
// with the file-number series, the workstation's access row, the revenue
// codes) and saving it whole in one transaction, and a turnaround target.
// The setup rows are the demo department's; nothing is filled.
#include "common/session.h"
#include "platform/db/database.h"
#include "scale.h"
#include "setup/sectionsetupstore.h"
#include "setup/turnaround.h"

namespace talvir::bench {

namespace {

// Brings a negative run number into the list's range, since warm-up runs count below zero: with
// seven sections, run -1 takes the last one, index 6. An empty list would divide by zero.
QString section(qint64 i)
{
    const qint64 n = sectionIds().size();
    return sectionIds().at(static_cast<int>(((i % n) + n) % n));
}

// The left join keeps the setup row of a section that has no file-number series; its prefix and
// number then come back null. The one parameter is the section's code.
const char* kRow = "SELECT s.*, f.FileNoPrefix, f.FileNumber FROM RADIOLOGY..tbRadioSetup s"
                   " LEFT JOIN RADIOLOGY..tbRadioFileNoSetup f ON f.RevenueID = s.RevenueID WHERE s.RevenueID = ?";

// Builds the save from what the department holds now, so that a run writes back the section's own
// row and the revenue codes just read. Its reads are part of the save operation below, which calls
// it inside the run.
setup::SetupSave saveOfRow(db::Database& d, int i)
{
    setup::SetupSave save;
    save.revenueId = section(i);
    save.record = setup::loadSetupRow(d, save.revenueId).value_or(SectionSetup());
    // Only an empty hour is given 08:00:00; one already set goes back as it was read.
    for (const char* t : {"BeyondRegHrsFrom", "BeyondRegHrsTo"})
        if (save.record.value(t).isEmpty())
            save.record.set(t, "08:00:00");
    save.user = "E1001";
    save.administrator = "E1001";
    save.windowsUser = "bench-ws";
    save.resultEntry = save.charging = save.prevResults = true;
    const db::Result codes = d.query("SELECT * FROM RADIOLOGY..tbradiorevenuecodes");
    // The place of a name in this list decides which entry of revenueCodes it fills, so the order
    // is part of the contract with SetupSave, and the loop's 7 must match the number of names.
    const char* columns[] = {"XRay", "CTScan", "Ultrasound", "MRI", "OBUltraSound", "Nuclear", "Mammography"};
    for (int k = 0; k < 7; ++k)
        save.revenueCodes[size_t(k)] = codes.first().text(QLatin1String(columns[k]));
    return save;
}

// The turnaround save takes a Session, and no log-in has made one here, so the section codes are
// set by hand. The current section is XR, the same code that operation passes.
Session sectionsOf()
{
    Session s;
    s.gRevenueIdXR = "XR";
    s.gRevenueIdCT = "CT";
    s.gRevenueIdUS = "US";
    s.gRevenueIdMR = "MR";
    s.gRevenueIdOB = "WC";
    s.gRevenueIdNU = "NU";
    s.gRevenueIdMM = "MM";
    s.gSectionRevenueId = "XR";
    return s;
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    // Both sides make the same three reads in the same order, and drop what they read: only the
    // work of loading counts.
    ops.push_back({"section setup load", Kind::LookUp,
                   [](Database& d, int i) {
                       setup::loadSetupRow(d, section(i));
                       d.call("Radiology..Sp_RadioAccess", {"2", "bench-ws"});
                       d.query("SELECT * FROM RADIOLOGY..tbradiorevenuecodes");
                   },
                   [](Native& n, int i) {
                       n.run(kRow, {section(i)});
                       n.run("SELECT WindowsUser, ResultEntry, Charging, PrevResults FROM RADIOLOGY..tbRadioAccess"
                             " WHERE WindowsUser = 'bench-ws'");
                       n.run("SELECT * FROM RADIOLOGY..tbradiorevenuecodes");
                   }});
    ops.push_back({"section setup save", Kind::Save,
                   [](Database& d, int i) { setup::saveSectionSetup(d, saveOfRow(d, i)); },
                   [](Native& n, int i) {
                       n.beginWrite();
                       // Setting a column to itself still makes the database write the row, while
                       // its value stays, so the runs can be repeated on the same sections.
                       n.run("UPDATE RADIOLOGY..tbRadioSetup SET Markup = Markup, Dictation = Dictation,"
                             " UpdatedBy = 'E1001' WHERE RevenueID = ?",
                             {section(i)});
                       n.run("UPDATE RADIOLOGY..tbRadioFileNoSetup SET FileNoPrefix = FileNoPrefix WHERE RevenueID = ?",
                             {section(i)});
                       n.run("UPDATE RADIOLOGY..tbRadioAccess SET Charging = '1' WHERE WindowsUser = 'bench-ws'");
                       // With no WHERE, this and the next statement reach the setup rows of all
                       // sections, whichever section the run is saving. They stand inside the same
                       // transaction as the rest, so the whole save takes effect at the commit or
                       // not at all.
                       n.run("UPDATE RADIOLOGY..tbRadioSetup SET UnifiedSections = 0");
                       n.run("UPDATE RADIOLOGY..tbRadioSetup SET isAllowChargePersonal = 0");
                       n.run("UPDATE RADIOLOGY..tbradiorevenuecodes SET XRay = XRay");
                       n.commit();
                   }});
    ops.push_back({"turnaround target save", Kind::Save,
                   [](Database& d, int i) {
                       // The ORDER BY makes an offset name the same exam from run to run. Runs 3
                       // and 53 both take offset 3, so after fifty runs the targets are saved
                       // again for the same exams.
                       const QString exam =
                           // The warm-up runs count below zero: the offset stays 0-49.
                           d.scalar("SELECT XrayExamID FROM BUILD_FILE..tbCoXrayExam ORDER BY XrayExamID LIMIT 1 OFFSET ?",
                                    {((i % 50) + 50) % 50})
                               .toString();
                       setup::saveTurnaroundTarget(d, sectionsOf(), "XR", exam, {}, true, "E1001");
                   },
                   [](Native& n, int i) {
                       n.beginWrite();
                       // The look and the insert use one key made from the run number. The insert
                       // does not depend on what the look finds.
                       n.run("SELECT 1 FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = ?", {runKey("T", i)});
                       n.run("INSERT INTO RADIOLOGY..tbBuildTAT (itemid, revenueid, InHours, InMinutes, OutHours,"
                             " OutMinutes, Status, UpdatedBy) VALUES (?, 'XR', 0, 0, 0, 0, '1', 'E1001')",
                             {runKey("T", i)});
                       n.commit();
                   }});
    return ops;
}

// A topic is built with a fill function, so an empty one stands here.
void fill(db::Database&, Native&) {}

} // namespace

Topic setupTopic()
{
    return {QStringLiteral("setup"), fill, 1, operations()};
}

} // namespace talvir::bench
