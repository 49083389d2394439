/*
 * Follows a radiology result from the database to paper or mail. A test saves a result, stages a
 * print row in tbRadioResult under a user and an admission, and then fills a report from it or
 * releases the result. Release depends on that row: it must exist for the acting user and still
 * match the stored result, so the order save, stage, release matters, and a later save calls for a
 * new print. Mailing takes the same path under its own print user, AdminEmail. The formatted
 * report is the exception, as it reads the stored result without a print row.
 */
#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "platform/reports/runner.h"
#include "resultentry/resultmail.h"
#include "resultentry/resultprinting.h"
#include "resultentry_fixture.h"
#include "support/smtpsink.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

TEST(PrintWords, ThePrintoutsWordsFollowTheStoredValues)
{
    // A code outside the list, such as "7", gives an empty word, as an empty code does.
    const std::pair<const char*, const char*> civil[] = {
        {"0", "CHILD"},     {"1", "SINGLE"},   {"2", "MARRIED"}, {"3", "WIDOW/ER"},
        {"4", "SEPARATED"}, {"5", "DIVORCED"}, {"7", ""},        {"", ""}};
    for (const auto& [code, word] : civil)
        EXPECT_EQ(civilStatusWord(code), word) << code;
    EXPECT_EQ(civilStatusWord("3", true), "Widow/er");
    EXPECT_EQ(sexWord("M"), "MALE");
    EXPECT_EQ(sexWord(""), "FEMALE");
    // A name of blanks counts as none; otherwise the line would read just ", M.D.".
    EXPECT_EQ(requestingDoctorLine("   "), "");
    EXPECT_EQ(requestingDoctorLine("ANA GARCIA"), "ANA GARCIA, M.D.");
    EXPECT_EQ(sectionTitleOf("OBULTRA"), "OB ULTRASOUND SECTION");
    EXPECT_EQ(sectionTitleOf("PET"), "");
    EXPECT_EQ(resultTableOf("XRAY"), "tbXRResult");
}

TEST(PrintWords, FindingsAndImpressionAreToldApartByTheirHeadings)
{
    struct Case {
        QString plain, findings, impression;
    };
    // A heading counts in capitals or not, in the plural, and with a colon or a dash after it. The
    // word "impression" inside a sentence is no heading, so that text stays whole under findings,
    // as does text without headings. Line breaks around the two parts are dropped, those within
    // them kept.
    const Case cases[] = {
        {"FINDINGS: Clear lungs.\nNormal heart.\n\nIMPRESSION: Normal chest.", "Clear lungs.\nNormal heart.",
         "Normal chest."},
        {"Findings:\nClear lungs.\nImpression:\n1. Normal.\n2. No effusion.", "Clear lungs.",
         "1. Normal.\n2. No effusion."},
        {"Clear lungs. No impression given.", "Clear lungs. No impression given.", ""},
        {"IMPRESSIONS - Normal.", "", "Normal."},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const FindingsImpression f = splitFindings(c.plain);
        EXPECT_EQ(f.findings, c.findings) << c.plain.toStdString();
        EXPECT_EQ(f.impression, c.impression) << c.plain.toStdString();
    }
}

// Gives the tests a patient and a radiologist whose stored details test the printout, with helpers
// to save a result and to read back its newest print row.
class Printing : public ResultEntryFixture {
  protected:
    void SetUp() override
    {
        // The base sets up the database that the updates below change, so it must run first.
        ResultEntryFixture::SetUp();
        // This title is printed after the radiologist's name, where a doctor such as DR002 shows
        // "M.D." instead.
        db().exec("UPDATE BUILD_FILE..tbCoDoctor SET Title = 'MD, FPCR' WHERE DoctorID = 'DR001'");
        // The street is long enough for the printed address to be cut, and its apostrophe shows
        // that the text passes through the queries unharmed. It is bound as a value here for the
        // same reason.
        db().exec("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = '2', HouseStreet = ? WHERE HospNum = 'H0001'",
                  {QString("Unit 5, O'Donnell Residences, 1234 Very Long Street Name")});
    }
    // A result saved, verified by E4001 when asked.
    ResultStamp saved(const QString& request, const QString& text, bool verified)
    {
        const ResultValues v = valuesFor(request, text);
        // Both branches save against the request's present stamp, so the helper also works on a
        // request that already has a result. The stamp returned is the one to hand to the next
        // save.
        if (!verified)
            return saveDraft(db(), v, stampOf(request)).stamp;
        Verification by;
        by.verifierId = "E4001";
        by.editLimit = 3;
        return saveVerified(db(), v, stampOf(request), by).stamp;
    }

    // Reads one column of the newest print row of a request, whichever user staged it. The column
    // name is put into the SQL text, since a name cannot be bound, so pass only fixed names; the
    // request is bound.
    QVariant printed(const QString& column, const QString& request)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioResult WHERE RequestNum = ?"
                                          " ORDER BY PrintID DESC LIMIT 1")
                               .arg(column),
                           {request});
    }
};

TEST_F(Printing, APrintRowHoldsTheStoredResultUnderTheUserAndAdmission)
{
    saved("1001", "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.", true);
    saved("1002", "Draft of the spine.", false);
    // The same user's earlier print of the admission is replaced; another user's stays.
    stageResultPrint(db(), "XRAY", "1002", std::nullopt, "E1001", PrintKind::Viewer);
    stageResultPrint(db(), "XRAY", "1002", std::nullopt, "E4002", PrintKind::Viewer);
    // The newest row of 1002 is now the one of E4002.
    EXPECT_EQ(printed("VerifiedRadiologist", "1002").toString(), "") << "a draft names no verifier";
    // 1001 and 1002 share admission A100, so this print takes the place of E1001's row for 1002.
    // One row is left for that user, and E4002 keeps its own.
    const StagedPrint s = stageResultPrint(db(), "XRAY", "1001", stampOf("1001"), "E1001", PrintKind::Viewer);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadioResult WHERE UserID = 'E1001' AND AdmNum = 'A100'"),
              1);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadioResult WHERE UserID = 'E4002'"), 1);
    EXPECT_EQ(s.admNum, "A100");
    EXPECT_EQ(s.birthDate, QDate(1958, 3, 14));

    // The address is cut after 60 characters, which here falls inside the town's name. The
    // findings and the impression are stored without their headings, and VerifiedRadiologist holds
    // the doctor's code while VerifiedBy holds the name with its title.
    const std::pair<const char*, QString> expected[] = {
        {"PatientName", "SANTOS, JUAN PEREZ"},
        {"RequestingDoctor", "ANA VILLA GARCIA, M.D."},
        {"Radiologist", "JOSE LIM CRUZ, MD, FPCR"},
        {"CivilStatus", "MARRIED"},
        {"Sex", "MALE"},
        {"Age", "68"},
        {"Examination", "CHEST PA"},
        {"Address", QString("Unit 5, O'Donnell Residences, 1234 Very Long Street Name, Qu")},
        {"VerifiedRadiologist", "DR001"},
        {"VerifiedBy", "JOSE LIM CRUZ, MD, FPCR"},
        {"Findings", "Clear lungs."},
        {"Impression", "Normal chest."},
        {"Flags", "0|0|0|0|0|0|0"},
        {"Remarks", "Remarks"},
        {"RevenueID", "XR"},
        {"SaveCount", "1"},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(printed(column, "1001").toString(), value) << column;

    // A window that knows an older state prints nothing.
    EXPECT_THROW(stageResultPrint(db(), "XRAY", "1001", ResultStamp{true, 7}, "E1001", PrintKind::Viewer),
                 ResultSaveRefused);
    // The refused call must not have cleared the user's earlier row either: the print of 1001 is
    // still there.
    EXPECT_EQ(printed("RequestNum", "1001").toString(), "1001");
    // EXPECT_THROW checks only the type of an exception, and the reason matters here, so it is
    // caught by hand. No stamp is passed, so the refusal comes from the absent result and not from
    // an outdated state.
    try {
        stageResultPrint(db(), "XRAY", "1003", std::nullopt, "E1001", PrintKind::Viewer);
        ADD_FAILURE() << "a request without a result was printed";
    } catch (const ResultSaveRefused& e) {
        EXPECT_EQ(e.reason(), ResultSaveRefused::Reason::MissingRequest);
    }
}

// The formatted printout gives an infant's age as the window's header does.
TEST_F(Printing, TheFormattedPrintoutGivesAnInfantsAgeInMonthsOrDays)
{
    saved("1001", "Normal chest.", true);
    // Today is taken from the database's clock, so that the birth dates and the age worked out
    // from them rest on the same day.
    const QDate today = db().serverNow().date();
    const std::pair<QDate, QString> cases[] = {
        {today.addYears(-68), "68"}, {today.addMonths(-3), "3 months"}, {today.addDays(-12), "12 days"}};
    for (const auto& [born, shown] : cases) {
        // The result is saved once and only the birth date changes, so the age must come from the
        // patient's row at the time of the call.
        db().exec("UPDATE PATIENT_DATA..tbMaster SET BirthDate = ? WHERE HospNum = 'H0001'", {born});
        const db::Result r = db().call("RADIOLOGY..spRadio_FormattedResult", {"1001", "XR"});
        // The first row is read next, so an empty answer must stop the test here.
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r.first().text("Age"), shown) << born.toString(Qt::ISODate).toStdString();
    }
}

// A requesting doctor from outside (the code 0, which no doctor of the list
// has) is printed by the name the clerk typed with the request.
TEST_F(Printing, TheFormattedPrintoutNamesAnOutsideDoctorAsTyped)
{
    saved("1001", "Normal chest.", true);
    // The typed name stands on the request, but the result row carries a doctor code of its own,
    // so both codes are set to 0.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET DoctorID = '0', DoctorName = 'DR. ELENA GARCIA'"
              " WHERE RequestNum = '1001'");
    db().exec("UPDATE RADIOLOGY..tbXRResult SET DoctorID = '0' WHERE RequestNum = '1001'");
    const db::Result r = db().call("RADIOLOGY..spRadio_FormattedResult", {"1001", "XR"});
    ASSERT_EQ(r.size(), 1);
    // The typed name gets the same ending as a doctor from the list.
    EXPECT_EQ(r.first().text("Doctor"), "DR. ELENA GARCIA, M.D.");
}

TEST_F(Printing, OnlyAVerifiedResultStillAsPrintedIsReleased)
{
    saved("1001", "Verified text.", true);
    saved("1002", "Draft text.", false);
    ResultStamp third = saved("1003", "First verified text.", true);
    // 1001 and 1002 are of one admission: the later print of the two replaces the earlier.
    for (const char* request : {"1001", "1002", "1003"})
        stageResultPrint(db(), "XRAY", request, std::nullopt, "E1001", PrintKind::Viewer);
    // The row of 1002 has taken the place of this one, so the user has no print of 1001 to release
    // until it is staged again.
    EXPECT_EQ(releaseResult(db(), "2", "1001", "H0001", "E1001"), ReleaseOutcome::ChangedSincePrint);
    stageResultPrint(db(), "XRAY", "1001", std::nullopt, "E1001", PrintKind::Viewer);

    // The second print of 1001 has just replaced the row of 1002, yet the outcome names the
    // verification and not the lost print.
    EXPECT_EQ(releaseResult(db(), "2", "1002", "H0001", ""), ReleaseOutcome::NotVerified);
    // A lone slash means that neither release mark is set.
    EXPECT_EQ(released("1002"), "/");
    EXPECT_EQ(releaseResult(db(), "2", "1001", "H0001", "E1001"), ReleaseOutcome::Released);
    EXPECT_EQ(released("1001"), "1/1");
    const QVariant first =
        db().scalar("SELECT ReleasedDate FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1001'");
    // The clock moves on by a minute so that a second release, if it wrote the date again, would
    // leave a different one. With the clock standing still the comparison below would prove
    // nothing.
    Clock::fix(Clock::now().addSecs(60));
    EXPECT_EQ(releaseResult(db(), "2", "1001", "H0001", "E1001"), ReleaseOutcome::AlreadyReleased);
    EXPECT_EQ(db().scalar("SELECT ReleasedDate FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1001'"), first);
    // The user's own print is judged before the mark: the result is already released, but this
    // user is told about the print.
    EXPECT_EQ(releaseResult(db(), "2", "1001", "H0001", "E4002"), ReleaseOutcome::ChangedSincePrint)
        << "E4002 never printed it";

    // Saved again after the paper was printed: the paper no longer shows the stored result.
    Verification by;
    by.verifierId = "E4001";
    by.editLimit = 3;
    // The stamp kept from the first save is still the current one, since printing does not change
    // the result, so this save is accepted.
    saveVerified(db(), valuesFor("1003", "Corrected text."), third, by);
    EXPECT_EQ(releaseResult(db(), "2", "1003", "H0002", "E1001"), ReleaseOutcome::ChangedSincePrint);
    EXPECT_EQ(released("1003"), "/");
    EXPECT_FALSE(releaseMessage(ReleaseOutcome::ChangedSincePrint).isEmpty());
    // A mail releases by its own print row, as a paper does.
    EXPECT_EQ(markResultMailed(db(), "2", "1003", "H0002", false), ReleaseOutcome::ChangedSincePrint);
    stageResultPrint(db(), "XRAY", "1003", std::nullopt, "AdminEmail", PrintKind::Mail);
    // The print under AdminEmail was staged after the correction, so it matches the stored text.
    // E1001's outdated print of the same request does not stand in the way.
    EXPECT_EQ(markResultMailed(db(), "2", "1003", "H0002", false), ReleaseOutcome::Released);
    EXPECT_EQ(released("1003"), "2/2");
    // A request without a result has an outcome of its own, even when no user is named.
    EXPECT_EQ(releaseResult(db(), "2", "9999", "H0002", ""), ReleaseOutcome::NoResult);
}

// Printing and releasing belong to the result commands. The connection's
// user must hold the result right and be the user the print is staged and
// released under; the mail's print user is the mail's own, named only on
// the mail's road. A refusal writes nothing, whoever calls.
TEST_F(Printing, OnlyTheActingHolderOfTheResultRightStagesAPrintOrReleasesIt)
{
    // The rights given here are 2 and 6; right 37, the one for results, is left out on purpose.
    givenEmployee("E5001", "typist", "secret", {11}, "|2|6");
    saved("1001", "Verified text.", true);
    const auto typist = connectAs("E5001");
    const auto clerk = connectAs("E1001");
    // Rows are counted through the fixture's own connection, so the count does not depend on the
    // rights under test.
    const auto rows = [this] { return db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadioResult").toInt(); };
    // Turns a call into text that can be searched: the message of a refusal for lack of right, or
    // words telling that the call failed otherwise or went through. Neither of the last two
    // contains an expected fragment by itself, so a wrong outcome fails the check.
    const auto refusal = [](const std::function<void()>& call) -> QString {
        try {
            call();
        } catch (const db::NoRightError& e) {
            return e.message();
        } catch (const std::exception& e) {
            return QStringLiteral("not refused for its right: ") + QString::fromUtf8(e.what());
        }
        return QStringLiteral("accepted");
    };
    // A print row of the stored result, staged by the system, whose values
    // the procedure is called with again under other users.
    const StagedPrint staged = stageResultPrint(db(), "XRAY", "1001", std::nullopt, "E1001", PrintKind::Viewer);
    // The database pointer is borrowed from the typist or the clerk connection, and both live
    // until the test ends.
    struct Case {
        db::Database* d;
        const char* user;
        const char* refusal;
    };
    // Each row breaks one condition: no result right, another person's name, the mail's user
    // outside the mail's road, and no user at all. The typist in the last row also lacks right 37,
    // but the message speaks of acting as nobody.
    const Case cases[] = {
        {typist.get(), "E5001", "right 37"},
        {clerk.get(), "E4001", "act as E4001"},
        {clerk.get(), "AdminEmail", "mailing of a result only"},
        {typist.get(), "", "act as nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_TRUE(refusal([&] {
                        stageResultPrint(*c.d, "XRAY", "1001", std::nullopt, c.user, PrintKind::Viewer);
                    }).contains(QLatin1String(c.refusal)));
        // The same values go straight to the procedure, past the C++ writer, to show that the
        // refusal does not rest on that writer alone. The user is argument 17 counted from 0, so
        // this index must follow the procedure's parameter list.
        QVariantList row = staged.row.arguments();
        row[17] = QString::fromLatin1(c.user);
        EXPECT_TRUE(
            refusal([&] { c.d->call("RADIOLOGY..spRadio_ResultPrint", row); }).contains(QLatin1String(c.refusal)));
        // Clearing is refused too; otherwise a user could remove another's print row and so block
        // a release.
        EXPECT_TRUE(refusal([&] {
                        c.d->call("RADIOLOGY..spRadio_ClearResultPrint", {c.user, "A100"});
                    }).contains(QLatin1String(c.refusal)));
        EXPECT_TRUE(refusal([&] {
                        c.d->call("RADIOLOGY..spRadio_ReleaseResult", {"2", "1001", "H0001", "1", c.user});
                    }).contains(QLatin1String(c.refusal)));
        // The window's writer tells the refusal as its own outcome.
        EXPECT_EQ(releaseResult(*c.d, "2", "1001", "H0001", c.user), ReleaseOutcome::NoRight);
        // The one row is the print staged above by the system: the refused calls neither added to
        // it nor removed it.
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(released("1001"), "/");
    }
    // The clerk holds the right, but a result is marked as mailed only on the mail's road.
    EXPECT_EQ(markResultMailed(*clerk, "2", "1001", "H0001", true), ReleaseOutcome::NoRight);
    EXPECT_EQ(released("1001"), "/");
    EXPECT_FALSE(releaseMessage(ReleaseOutcome::NoRight).isEmpty());

    // The holder, acting as itself; the mail, on its own road.
    stageResultPrint(*clerk, "XRAY", "1001", std::nullopt, "E1001", PrintKind::Viewer);
    EXPECT_EQ(releaseResult(*clerk, "2", "1001", "H0001", "E1001"), ReleaseOutcome::Released);
    {
        // The road is open only while this object lives, so the staging and the marking must both
        // stand inside the braces.
        db::MailRoad road(*clerk);
        stageResultPrint(*clerk, "XRAY", "1001", std::nullopt, "AdminEmail", PrintKind::Mail);
        // The paper release just before does not turn this into AlreadyReleased.
        EXPECT_EQ(markResultMailed(*clerk, "2", "1001", "H0001", false), ReleaseOutcome::Released);
    }
    // E1001's new print replaced the one staged at the start, and the mail's row stands beside it.
    EXPECT_EQ(rows(), 2);
}

TEST_F(Printing, TheResultReportShowsThePatientTheTextAndTheSignatures)
{
    saved("1001", "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.", true);
    // The save helper names no second radiologist, so the code is written straight into the result
    // table; the second signature comes from it.
    db().exec("UPDATE RADIOLOGY..tbXRResult SET CoRadiologistID = 'DR002' WHERE RequestNum = '1001'");
    const StagedPrint s = stageResultPrint(db(), "XRAY", "1001", std::nullopt, "E1001", PrintKind::Viewer);
    auto report = reports::openReportFile(resultReportPath(), db());
    // Parameters go in by position. No request number is among them: the user and the admission of
    // the staged print lead to the row, so they are taken from what staging returned.
    reports::fillParameters(
        *report, {"X-RAY SECTION", "TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", s.user, s.admNum, QDate(1958, 3, 14)},
        false);
    const QString text = reports::plainText(report->document());
    // Age and sex are joined into one text here, though the print row holds them in two columns.
    // The failure message carries the whole page, so a missing piece can be looked up at once.
    for (const char* expected : {"TALVIR GENERAL HOSPITAL", "X-RAY SECTION", "SANTOS, JUAN PEREZ", "68 / MALE",
                                 "03/14/1958", "ANA VILLA GARCIA, M.D.", "CHEST PA", "Clear lungs.", "IMPRESSION",
                                 "Normal chest.", "JOSE LIM CRUZ, MD, FPCR", "ANA GO LIM, M.D.", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

// The printed result's address is the one the patient's row holds: the
// admission system may write a town and province without a zip code, and
// the paper names them as it does with one; a part the column pads with
// blanks is printed without them.
TEST_F(Printing, ThePrintedAddressNamesTheTownWithOrWithoutAZipCode)
{
    saved("1001", "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.", true);
    // Null and empty are separate cases because the column can hold either. The last row pads the
    // town with two blanks and must give the same line as the others.
    const std::pair<QVariant, const char*> cases[] = {
        {QVariant(), "PASIG"}, {QVariant(""), "PASIG"}, {QVariant("1600"), "PASIG"}, {QVariant("1600"), "PASIG  "}};
    for (const auto& [zip, town] : cases) {
        SCOPED_TRACE(zip.isNull() ? "no zip code" : zip.toString().toStdString());
        // The last two cases have the same zip code, so the town is needed to tell them apart in a
        // failure.
        SCOPED_TRACE(town);
        db().exec("UPDATE PATIENT_DATA..tbMaster SET HouseStreet = '3 LUNA ST', Barangay = 'BGY 9', Town = ?,"
                  " Province = 'METRO MANILA', ZipCode = ? WHERE HospNum = 'H0001'",
                  {town, zip});
        // The address is copied into the print row, so each change to the patient needs a new
        // print before the report is read.
        const StagedPrint s = stageResultPrint(db(), "XRAY", "1001", std::nullopt, "E1001", PrintKind::Viewer);
        auto report = reports::openReportFile(resultReportPath(), db());
        reports::fillParameters(*report,
                                {"X-RAY SECTION", "TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", s.user, s.admNum,
                                 QDate(1958, 3, 14)},
                                false);
        const QString text = reports::plainText(report->document());
        EXPECT_TRUE(text.contains("3 LUNA ST, BGY 9, PASIG, METRO MANILA")) << text.toStdString();
    }
}

// A radiologist without a middle name is named with one blank between his
// first and last names, in the result window and on the printed signature
// lines alike (a blank middle name and one never given).
TEST_F(Printing, ARadiologistWithoutAMiddleNameIsNamedWithOneBlank)
{
    // The two ways of having no middle name are split between the two doctors, so one result
    // covers both.
    db().exec("UPDATE BUILD_FILE..tbCoDoctor SET MiddleName = '  ' WHERE DoctorID = 'DR001'");
    db().exec("UPDATE BUILD_FILE..tbCoDoctor SET MiddleName = NULL WHERE DoctorID = 'DR002'");
    saved("1001", "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.", true);
    db().exec("UPDATE RADIOLOGY..tbXRResult SET CoRadiologistID = 'DR002' WHERE RequestNum = '1001'");
    // The window reads the names by a path of its own, so it is checked apart from the print row
    // and the reports.
    const auto opened = openRequest(db(), "2", "1001");
    ASSERT_TRUE(opened && opened->saved);
    EXPECT_EQ(opened->saved->radiologistName, "JOSE CRUZ");
    EXPECT_EQ(opened->saved->coRadiologistName[0], "ANA LIM");

    const StagedPrint s = stageResultPrint(db(), "XRAY", "1001", std::nullopt, "E1001", PrintKind::Viewer);
    // Without the middle name the title still follows the last name after one comma.
    EXPECT_EQ(printed("Radiologist", "1001").toString(), "JOSE CRUZ, MD, FPCR");
    EXPECT_EQ(printed("VerifiedBy", "1001").toString(), "JOSE CRUZ, MD, FPCR");
    auto report = reports::openReportFile(resultReportPath(), db());
    reports::fillParameters(
        *report, {"X-RAY SECTION", "TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", s.user, s.admNum, QDate(1958, 3, 14)},
        false);
    const QString text = reports::plainText(report->document());
    EXPECT_TRUE(text.contains("JOSE CRUZ, MD, FPCR")) << text.toStdString();
    EXPECT_TRUE(text.contains("ANA LIM, M.D.")) << text.toStdString();

    // This report builds its signature lines from the stored result and not from the print row, so
    // the blanks must be right here as well. It is therefore given the request number and "XR".
    auto formatted = reports::openReportFile(formattedReportPath(), db());
    reports::fillParameters(
        *formatted,
        {"1001", "XR", "", "TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", "JLC", "A100", QDate(1958, 3, 14)}, false);
    const QString signedText = reports::plainText(formatted->document());
    EXPECT_TRUE(signedText.contains("Verified by JOSE CRUZ, MD, FPCR")) << signedText.toStdString();
    // Both searches are for two blanks in a row, which is what an empty middle name would leave
    // behind.
    for (const QString& shown : {text, signedText})
        EXPECT_FALSE(shown.contains("JOSE  CRUZ") || shown.contains("ANA  LIM")) << shown.toStdString();
}

// A released result amended afterwards is no longer shown as released: the
// paper handed out shows the earlier text. The amendment's own print
// releases it again; a verification that changes nothing keeps the mark.
TEST_F(Printing, AnAmendedResultIsReleasedOnlyOnceTheAmendmentIsPrinted)
{
    // The result is verified three times in this test, and the limit of 5 keeps the edit count
    // from refusing the later saves.
    Verification by;
    by.verifierId = "E4001";
    by.editLimit = 5;
    ResultStamp stamp = saved("1001", "Clear lungs.", true);
    stageResultPrint(db(), "XRAY", "1001", stamp, "E1001", PrintKind::Viewer);
    ASSERT_EQ(releaseResult(db(), "2", "1001", "H0001", "E1001"), ReleaseOutcome::Released);
    // Each save is given the stamp returned by the one before; a stamp that no longer matches
    // would be refused as an older state.
    stamp = saveVerified(db(), valuesFor("1001", "Clear lungs."), stamp, by).stamp;
    EXPECT_EQ(released("1001"), "1/1") << "verified again unchanged: still the paper's text";

    stamp = saveVerified(db(), valuesFor("1001", "Clear lungs. Old rib fracture."), stamp, by).stamp;
    EXPECT_EQ(released("1001"), "/") << "amended: the released paper is out of date";
    // Only the release is taken back: the result itself is still verified.
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1001'"), "V");
    stageResultPrint(db(), "XRAY", "1001", stamp, "E1001", PrintKind::Viewer);
    // The outcome is Released and not AlreadyReleased because the amendment cleared the earlier
    // mark.
    EXPECT_EQ(releaseResult(db(), "2", "1001", "H0001", "E1001"), ReleaseOutcome::Released);
    EXPECT_EQ(released("1001"), "1/1");
}

// A draft's paper says plainly that it is a draft and carries no signature
// block; the verified result's paper does.
TEST_F(Printing, ADraftPrintoutSaysItIsADraftAndIsNotSigned)
{
    saved("1002", "FINDINGS: Mild spondylosis.", false);
    const StagedPrint s = stageResultPrint(db(), "XRAY", "1002", std::nullopt, "E1001", PrintKind::Viewer);
    auto report = reports::openReportFile(resultReportPath(), db());
    reports::fillParameters(
        *report, {"X-RAY SECTION", "TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", s.user, s.admNum, QDate(1958, 3, 14)},
        false);
    const QString text = reports::plainText(report->document());
    EXPECT_TRUE(text.contains("DRAFT - NOT VERIFIED - NOT FOR RELEASE")) << text.toStdString();
    EXPECT_TRUE(text.contains("Mild spondylosis."));
    // The draft is stored with its radiologist, so the name has to be held back by the printout.
    EXPECT_FALSE(text.contains("JOSE LIM CRUZ")) << "no radiologist signs a draft\n" << text.toStdString();
    EXPECT_FALSE(text.contains("RADIOLOGY RESULT"));
    EXPECT_FALSE(text.contains("____")) << "no signature line";
}

TEST_F(Printing, TheFormattedReportReadsTheStoredResultItself)
{
    // The first line of this text is no known heading and must still be printed; the impression
    // keeps its heading in this report.
    saved("1001", "CHEST PA:\nThe lungs are clear.\nIMPRESSION: Normal chest.", true);
    saved("1003", "Draft.", false);
    for (const auto& [request, expected] :
         {std::pair{"1001", QStringList{"SANTOS, JUAN PEREZ", "68 / MALE", "MARRIED", "The lungs are clear.",
                                        "IMPRESSION: Normal chest.", "JOSE LIM CRUZ, MD, FPCR",
                                        "Verified by JOSE LIM CRUZ, MD, FPCR", "JLC"}},
          std::pair{"1003", QStringList{"REYES, ANA", "FEMALE", "Draft.", "NOT VERIFIED: DRAFT RESULT",
                                        "DRAFT - NOT VERIFIED - NOT FOR RELEASE"}}}) {
        // No print is staged before this report is opened. The admission and birth date passed are
        // those of 1001 in both rounds, yet the second shows REYES, ANA, so the patient is found
        // by the request.
        auto report = reports::openReportFile(formattedReportPath(), db());
        reports::fillParameters(
            *report,
            {request, "XR", "", "TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", "JLC", "A100", QDate(1958, 3, 14)},
            false);
        const QString text = reports::plainText(report->document());
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(e)) << request << ": " << e.toStdString() << "\n" << text.toStdString();
        // The two sides must agree, so one line demands the signature for 1001 and forbids it for
        // 1003.
        EXPECT_EQ(text.contains("JOSE LIM CRUZ, MD, FPCR"), QString(request) == "1001")
            << request << ": only the verified result is signed";
    }
    // Nothing along the way wrote a print row.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadioResult"), 0);
}

// Starts each mail test with 1001 verified, 1002 a draft and 1003 without a result, and with two
// addresses for the first patient.
class ResultMail : public Printing {
  protected:
    void SetUp() override
    {
        Printing::SetUp();
        saved("1001", "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.", true);
        saved("1002", "Draft.", false);
        // The addresses are inserted against their SortOrder, so a list in the right order shows
        // that it was sorted and not just read as entered.
        db().exec("INSERT INTO RADIOLOGY..tbRISPatientEmailAddresses (HospNum, EmailAddress, SortOrder) VALUES"
                  " ('H0001', 'second@mail.test', 2), ('H0001', 'juan@mail.test', 1)");
        session().gEntryModule = "OUTPATIENT";
    }
    void TearDown() override
    {
        // The two hooks belong to ModFunc and not to the fixture, so they would outlive the test
        // and be called by a later one. They are emptied before the base takes down the rest.
        ModFunc::setResultEmailLookup({});
        ModFunc::setResultEmailedAction({});
        Printing::TearDown();
    }
};

TEST_F(ResultMail, TheLookUpsRefuseWhatMustNotBeMailed)
{
    struct Case {
        const char* request;
        const char* hospNum;
        QString message;
    };
    // In order: an unknown request, a real one under another patient's number, one without a
    // result, and a draft. The first three get the same message, so a wrong patient number does
    // not reveal that the request exists.
    const Case cases[] = {
        {"9999", "H0001", "Patient Result information not Found. (Ref : spRadio_InquiryResult)"},
        {"1001", "H0002", "Patient Result information not Found. (Ref : spRadio_InquiryResult)"},
        {"1003", "H0002", "Patient Result information not Found. (Ref : spRadio_InquiryResult)"},
        {"1002", "H0001", "The result of this request is not verified yet: only a verified result is e-mailed."},
    };
    for (const Case& c : cases) {
        // Messages pile up in the test's window, and the check below wants exactly one.
        ui_->clear();
        EXPECT_FALSE(lookUpResultEmail(db(), "2", c.hospNum, c.request, "A100").has_value()) << c.request;
        EXPECT_EQ(ui_->messages(), QStringList{c.message}) << c.request;
    }
    // A refused look-up leaves no print row behind; only the accepted one below stages a row.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadioResult"), 0);

    ui_->clear();
    const auto mail = lookUpResultEmail(db(), "2", "H0001", "1001", "A100");
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->recipients, (QStringList{"juan@mail.test", "second@mail.test"}));
    EXPECT_EQ(mail->patientName, "SANTOS, JUAN PEREZ");
    EXPECT_EQ(mail->examination, "CHEST PA");
    EXPECT_EQ(mail->entryModule, "OUTPATIENT");
    // The mail's row differs from the one for paper: the names come without a title, the verifier
    // is given by name and not by code, and the civil status is not in capitals.
    EXPECT_EQ(db().scalar("SELECT Radiologist || '|' || VerifiedRadiologist || '|' || CivilStatus FROM"
                          " RADIOLOGY..tbRadioResult WHERE UserID = 'AdminEmail' AND AdmNum = 'A100'"),
              "JOSE LIM CRUZ|JOSE LIM CRUZ|Married");
}

TEST_F(ResultMail, AVerifiedResultIsMailedAsAPdfAndMarked)
{
    // EmailResultAsPdf reaches the look-up and the marking through hooks, so they must be
    // installed before it is called.
    installResultEmail();
    SmtpSink sink;
    // The mail settings point at the sink's port, so the message ends there and can be read back.
    configureMail(sink.port());
    ASSERT_TRUE(ModFunc::EmailResultAsPdf("2", "H0001", "1001", "A100", false))
        << ui_->messages().join("\n").toStdString();
    const QByteArray data = sink.data();
    EXPECT_TRUE(data.contains("Subject: Email Result of SANTOS, JUAN PEREZ - [CHEST PA] "));
    // The process number in the name keeps test runs at the same time from writing over each
    // other's file.
    const QString pdf =
        QDir::temp().filePath("talvir-mailed-" + QString::number(QCoreApplication::applicationPid()) + ".pdf");
    {
        // The file object ends with these braces, which closes the file and writes it out before
        // another program reads it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(part(data, "Content-Disposition: attachment"));
    }
    // The text inside the PDF is checked only where pdftotext is installed; elsewhere the test
    // still covers the subject and the release mark.
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (!tool.isEmpty()) {
        QProcess p;
        p.start(tool, {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* expected : {"SANTOS, JUAN PEREZ", "Clear lungs.", "Normal chest.", "JOSE LIM CRUZ"})
            EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    }
    QFile::remove(pdf);
    // The marks read 2/2 here, where a release on paper gives 1/1.
    EXPECT_EQ(released("1001"), "2/2") << "mailed without the release flag";
}

} // namespace
