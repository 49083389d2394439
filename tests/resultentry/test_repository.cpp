#include "platform/db/procedures.h"
#include "resultentry/resultgrid.h"
#include "resultentry_fixture.h"

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

class ResultRepository : public ResultEntryFixture {
  protected:
    Verification by(const QString& verifier, bool radiologistOnly = false, int limit = 2)
    {
        Verification v;
        v.verifierId = verifier;
        v.radiologistOnly = radiologistOnly;
        v.editLimit = limit;
        v.radiologistName = "JOSE LIM CRUZ";
        return v;
    }
    int versions(const QString& requestNum) { return count("RADIOLOGY..tbXrResultHistory", requestNum); }
    QString status(const QString& requestNum)
    {
        return db()
            .scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {requestNum})
            .toString();
    }
};

TEST_F(ResultRepository, OpeningReadsTheRequestAndItsPatient)
{
    const auto o = openRequest(db(), "2", "1001");
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->status, "X");
    EXPECT_FALSE(o->saved.has_value());
    EXPECT_EQ(o->request.hospNum, "H0001");
    EXPECT_EQ(o->request.idNum, "A100");
    EXPECT_EQ(o->request.examId, "XR001");
    EXPECT_EQ(o->request.examName, "CHEST PA");
    EXPECT_EQ(o->request.doctorName, "ANA VILLA GARCIA");
    EXPECT_EQ(patientName(o->request.lastName, o->request.firstName, o->request.middleName), "SANTOS, JUAN PEREZ");
    EXPECT_EQ(o->request.birthDate, QDate(1958, 3, 14));
    EXPECT_FALSE(openRequest(db(), "2", "9999").has_value());
    EXPECT_FALSE(openRequest(db(), "1", "1001").has_value()) << "a request of another section";
}

TEST_F(ResultRepository, DraftsCreateThenUpdateWithoutVersions)
{
    const SaveOutcome first = saveDraft(db(), valuesFor("1001", "Draft one."), stampOf("1001"));
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.version, 0);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 1);
    EXPECT_EQ(status("1001"), "Y");
    EXPECT_EQ(count("RADIOLOGY..tbRadioAutoPrint", "1001"), 1);

    const auto opened = openRequest(db(), "2", "1001");
    ASSERT_TRUE(opened->saved.has_value());
    EXPECT_EQ(opened->status, "Y");
    EXPECT_EQ(opened->saved->plain, "Draft one.");
    EXPECT_EQ(opened->saved->radiologistName, "JOSE LIM CRUZ");
    EXPECT_EQ(opened->saved->radTechName, "SALAZAR, JOSEPH");

    const SaveOutcome second = saveDraft(db(), valuesFor("1001", "Draft two."), first.stamp);
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.version, 0);
    EXPECT_EQ(second.editCount, 0);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 1);
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "Draft two.");
    EXPECT_EQ(versions("1001"), 0);
    EXPECT_TRUE(resultValue("1001", "VerifyByID").isNull());
}

TEST_F(ResultRepository, VerifyingWritesAVersionWhenTheTextChanged)
{
    // A first save that verifies: a new row, version 1, no edit counted.
    const SaveOutcome created = saveVerified(db(), valuesFor("1002", "Normal spine."), stampOf("1002"), by("E4001"));
    EXPECT_TRUE(created.created);
    EXPECT_EQ(created.version, 1);
    EXPECT_EQ(resultValue("1002", "EditCount").toInt(), 0);
    EXPECT_EQ(resultValue("1002", "VerifyByID").toString(), "E4001");
    EXPECT_EQ(status("1002"), "V");

    // Verified again without a change: the edit is counted, no version.
    const SaveOutcome same = saveVerified(db(), valuesFor("1002", "Normal spine."), created.stamp, by("E4001"));
    EXPECT_EQ(same.version, 0);
    EXPECT_EQ(same.editCount, 1);

    // Verified with a changed text: version 2 holds it.
    const SaveOutcome changed = saveVerified(db(), valuesFor("1002", "Mild spondylosis."), same.stamp, by("E4002"));
    EXPECT_EQ(changed.version, 2);
    EXPECT_EQ(changed.editCount, 2);
    EXPECT_EQ(versions("1002"), 2);
    const auto list = listVersions(db(), "2", "1002");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].version, 2);
    EXPECT_EQ(list[0].verifiedBy, "TEST, DRLIM");
    EXPECT_EQ(plainOf(*loadVersion(db(), "2", "1002", 1)), "Normal spine.");
    EXPECT_FALSE(loadVersion(db(), "2", "1002", 7).has_value());

    // A draft never un-verifies it.
    EXPECT_THROW(saveDraft(db(), valuesFor("1002", "Draft over it."), changed.stamp), ResultSaveRefused);
    EXPECT_EQ(resultValue("1002", "VerifyByID").toString(), "E4002");
    EXPECT_EQ(resultValue("1002", "PlainText").toString(), "Mild spondylosis.");
}

// A draft verified as it stands, then amended: the text first verified
// (perhaps already released) stays in the history beside the amendment.
TEST_F(ResultRepository, EveryVerifiedTextIsKeptWhenADraftIsVerifiedUnchanged)
{
    const SaveOutcome draft = saveDraft(db(), valuesFor("1001", "Clear lungs."), stampOf("1001"));
    const SaveOutcome verified = saveVerified(db(), valuesFor("1001", "Clear lungs."), draft.stamp, by("E4001"));
    EXPECT_EQ(verified.version, 1) << "the first verification keeps its text";
    const SaveOutcome amended =
        saveVerified(db(), valuesFor("1001", "Clear lungs. Old rib fracture."), verified.stamp, by("E4001"));
    EXPECT_EQ(amended.version, 2);
    ASSERT_EQ(versions("1001"), 2);
    EXPECT_EQ(plainOf(*loadVersion(db(), "2", "1001", 1)), "Clear lungs.");
    EXPECT_EQ(plainOf(*loadVersion(db(), "2", "1001", 2)), "Clear lungs. Old rib fracture.");
}

TEST_F(ResultRepository, EditLimitHoldsAtSaveUnderTwoWindows)
{
    const ResultStamp opened = saveVerified(db(), valuesFor("1001", "v1"), stampOf("1001"), by("E4001")).stamp;
    // Two windows open the verified result.
    ResultStamp windowA = opened, windowB = opened;
    windowA = saveVerified(db(), valuesFor("1001", "A edits"), windowA, by("E4001", false, 1)).stamp;
    // Window B's save was opened before A's: refused, the stored text is A's.
    try {
        saveVerified(db(), valuesFor("1001", "B edits"), windowB, by("E4001", false, 1));
        FAIL() << "a save over another window's save";
    } catch (const ResultSaveRefused& e) {
        EXPECT_EQ(e.reason(), ResultSaveRefused::Reason::ChangedElsewhere);
    }
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "A edits");
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 1);
    // With the limit of 1 reached by A's edit, one more edit is allowed (a
    // count equal to the limit), then the result is locked.
    windowA = saveVerified(db(), valuesFor("1001", "A again"), windowA, by("E4001", false, 1)).stamp;
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 2);
    try {
        saveVerified(db(), valuesFor("1001", "A third time"), windowA, by("E4001", false, 1));
        FAIL() << "an edit over the limit";
    } catch (const ResultSaveRefused& e) {
        EXPECT_EQ(e.sentence(), "Cannot edit verified result more than 1 times.");
    }
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 2);
    EXPECT_EQ(versions("1001"), 3);
}

TEST_F(ResultRepository, TwoWindowsSavingTheFirstResultKeepOnlyTheFirst)
{
    const ResultStamp none = stampOf("1003");
    saveDraft(db(), valuesFor("1003", "first window"), none);
    EXPECT_THROW(saveDraft(db(), valuesFor("1003", "second window"), none), ResultSaveRefused);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1003"), 1);
    EXPECT_EQ(resultValue("1003", "PlainText").toString(), "first window");
}

TEST_F(ResultRepository, TheVerifierIsJudgedInsideTheSave)
{
    // The clerk has no verify right.
    try {
        saveVerified(db(), valuesFor("1001", "text"), stampOf("1001"), by("E1001"));
        FAIL();
    } catch (const ResultSaveRefused& e) {
        EXPECT_EQ(e.reason(), ResultSaveRefused::Reason::Verification);
    }
    // Radiologist-only: DR002's user may not verify DR001's findings.
    EXPECT_THROW(saveVerified(db(), valuesFor("1001", "text"), stampOf("1001"), by("E4002", true)), ResultSaveRefused);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0);
    saveVerified(db(), valuesFor("1001", "text"), stampOf("1001"), by("E4001", true));
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
}

TEST_F(ResultRepository, AFailedSaveLeavesNoRowsAndWritesNoLog)
{
    const auto* equipment = db::Procedures::find("Radiology..spRadio_SaveEquipmentUsed");
    ASSERT_NE(equipment, nullptr);
    const db::Procedure kept = *equipment;
    db::Procedures::add("Radiology..spRadio_SaveEquipmentUsed",
                        [](db::Database&, const db::ProcArgs&) -> db::Result { throw db::DbError("failed here"); });
    ResultValues v = valuesFor("1001", "text");
    v.fileNum = "X-0042";
    LogLine log{BusinessAction::SavedDraftResult, {"H0001", "A100"}};
    EXPECT_THROW(saveDraft(db(), v, stampOf("1001"), log), db::DbError);
    db::Procedures::add("Radiology..spRadio_SaveEquipmentUsed", kept);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0);
    EXPECT_EQ(count("RADIOLOGY..tbRadioAutoPrint", "1001"), 0);
    EXPECT_EQ(status("1001"), "X");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadioFileNum WHERE HospNum = 'H0001'").toInt(), 0);
    // Then it saves, with its log line, in one piece.
    saveDraft(db(), v, stampOf("1001"), log);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 1);
    EXPECT_EQ(db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE HospNum = 'H0001'").toString(),
              "X-0042");
}

TEST_F(ResultRepository, AChangedFileNumberMovesWithTheUpdate)
{
    ResultValues v = valuesFor("1001", "text");
    v.fileNum = "X-1";
    const ResultStamp s = saveDraft(db(), v, stampOf("1001")).stamp;
    v = valuesFor("1001", "text");
    EXPECT_EQ(v.loadedFileNum, "X-1");
    v.fileNum = "X-2";
    saveDraft(db(), v, s);
    EXPECT_EQ(resultValue("1001", "FileNum").toString(), "X-2");
    EXPECT_EQ(db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H0001'")
                  .toString(),
              "X-2");
}

TEST_F(ResultRepository, ResultTableStoredOrTakenFromTheCodedInterpretation)
{
    ResultGrid g = kidneyGrid();
    EXPECT_FALSE(loadResultGrid(db(), "1001", "XR", "", g));
    EXPECT_EQ(g, kidneyGrid()) << "nothing stored leaves the boxes";
    // A coded interpretation's table fills a request without its own.
    QStringList columns{"Code", "RevenueID"};
    QVariantList values{"7", "XR"};
    for (int i = 1; i <= 13; ++i) {
        columns << QStringLiteral("FieldName%1").arg(i);
        values << QStringLiteral("T%1").arg(i);
    }
    for (int i = 1; i <= 28; ++i) {
        columns << QStringLiteral("Cell%1").arg(i);
        values << QStringLiteral("c%1").arg(i - 1);
    }
    db().exec(QStringLiteral("INSERT INTO RADIOLOGY..tbInterpretationTable (%1) VALUES (?%2)")
                  .arg(columns.join(", "), QString(", ?").repeated(columns.size() - 1)),
              values);
    ASSERT_TRUE(loadResultGrid(db(), "1001", "XR", "7", g));
    EXPECT_EQ(g.titles[0], "T1");
    EXPECT_EQ(g.titles[12], "T13");
    EXPECT_EQ(g.cells[gridCell(1, 1)], "c0");
    EXPECT_EQ(g.cells[gridCell(7, 4)], "c27");
    // The request's own table wins once stored.
    g.cells[gridCell(2, 3)] = "102";
    g.titles[0] = "LIVER";
    saveResultGrid(db(), "1001", "XR", g, "E1001");
    ResultGrid back = kidneyGrid();
    ASSERT_TRUE(loadResultGrid(db(), "1001", "XR", "7", back));
    EXPECT_EQ(back, g);
    saveResultGrid(db(), "1001", "XR", kidneyGrid(), "E1001"); // saved again: one row
    ASSERT_TRUE(loadResultGrid(db(), "1001", "XR", "", back));
    EXPECT_EQ(back, kidneyGrid());
}

TEST_F(ResultRepository, PreviousResultsOfThePatient)
{
    saveVerified(db(), valuesFor("1001", "chest"), stampOf("1001"), by("E4001"));
    saveDraft(db(), valuesFor("1002", "spine"), stampOf("1002"));
    saveDraft(db(), valuesFor("1003", "other patient"), stampOf("1003"));
    const auto list = listPreviousResults(db(), "XR", "H0001");
    ASSERT_EQ(list.size(), 2);
    QStringList requests{list[0].requestNum, list[1].requestNum};
    requests.sort();
    EXPECT_EQ(requests, (QStringList{"1001", "1002"}));
    EXPECT_EQ(listPreviousResults(db(), "", "H0001").size(), 2);
    EXPECT_TRUE(listPreviousResults(db(), "CT", "H0001").isEmpty());
}

} // namespace
