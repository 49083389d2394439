/*
 * Exercises the saving and reading of radiology results against the fixture's database: opening a
 * request, saving drafts and verified results, their versions, batches and result tables. The
 * stamp links the calls: it is read with the request, handed to a save, and the save gives back a
 * new one for the next save. A save that presents an outdated stamp, an unfit verifier or an
 * unsuitable request throws ResultSaveRefused. After a refusal or a failure the tests query the
 * tables directly, to show that nothing was half written. The requests 1001, 1002 and 1003 come
 * from the fixture and are expected to start without a result.
 */
#include "platform/db/procedures.h"
#include "resultentry/resultgrid.h"
#include "resultentry_fixture.h"

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

// Adds to the fixture the few helpers these tests share: one builds a verifier, the others read
// the stored state with plain queries, so that a check does not depend on the repository functions
// it is judging.
class ResultRepository : public ResultEntryFixture {
  protected:
    // The radiologist's name is the same whichever verifier is passed, so checks on it say nothing
    // about who verified. With the default limit of 2 a result can be verified again at edit
    // counts 0, 1 and 2, since a count equal to the limit still passes.
    Verification by(const QString& verifier, bool radiologistOnly = false, int limit = 2)
    {
        Verification v;
        v.verifierId = verifier;
        v.radiologistOnly = radiologistOnly;
        v.editLimit = limit;
        v.radiologistName = "JOSE LIM CRUZ";
        return v;
    }
    // Counts the history rows of one request. Drafts add none, so a test can tell a draft from a
    // verification by this number.
    int versions(const QString& requestNum) { return count("RADIOLOGY..tbXrResultHistory", requestNum); }
    // Reads the status on tbRadiologyRequests, not the one openRequest returns. A null value turns
    // into an empty string here, so the two cannot be told apart through this helper.
    QString status(const QString& requestNum)
    {
        return db()
            .scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {requestNum})
            .toString();
    }
};

TEST_F(ResultRepository, OpeningReadsTheRequestAndItsPatient)
{
    // The first argument is the section: 1001 opens under "2" and is not found under "1", though
    // the number exists. Not being found is an empty optional, not an exception.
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

// The technologist's name is the technologist's record's, else the
// employee's of that code, else empty: a code that names no technologist
// opened as ",", and an employee's code never gave the employee's name. A
// result version's verifier is named alike, else by the code.
TEST_F(ResultRepository, TheTechnologistIsNamedByItsRecordElseTheEmployeesElseNothing)
{
    // RT001 has a technologist record, E4001 is found among the employees, RT999 in neither, and
    // the null QVariant stores NULL in RadTech. The last two must both give an empty name.
    const std::pair<QVariant, const char*> cases[] = {
        {"RT001", "SALAZAR, JOSEPH"}, {"E4001", "TEST, DRCRUZ"}, {"RT999", ""}, {QVariant(), ""}};
    for (const auto& [code, name] : cases) {
        // Each pass overwrites the code on the same request, so one request serves the four cases
        // and no result has to be saved for them.
        db().exec("UPDATE RADIOLOGY..tbXRRequest SET RadTech = ? WHERE RequestNum = '1001'", {code});
        const auto o = openRequest(db(), "2", "1001");
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(o->request.radTechName, name) << code.toString().toStdString();
    }
    // A version verified by a code that names no employee shows the code.
    saveVerified(db(), valuesFor("1001", "Verified text."), stampOf("1001"), by("E4001"));
    // A save could not put this code there, because the verifier is judged inside it. The history
    // row is changed afterwards to reach the case of a verifier without an employee record.
    db().exec("UPDATE RADIOLOGY..tbXrResultHistory SET VerifyByID = 'E9999' WHERE RequestNum = '1001'");
    const db::Result versions = db().call("RADIOLOGY..spRadio_ResultVersions", {"2", "1001"});
    ASSERT_FALSE(versions.empty());
    EXPECT_EQ(versions.first().text("VerifiedBy"), "E9999");
}

// Opening is one statement (a round trip to a department server), the
// request and its saved result read together, and reads what the request's
// and the result's own procedures answer.
TEST_F(ResultRepository, ARequestOpensWithItsSavedResultInOneStatement)
{
    // The counter is read before and after the open, and the difference is what that one call
    // sent. The result is copied into the pair, so the caller can check the count and the contents
    // of the same open.
    auto statementsOf = [&](const QString& request) {
        const quint64 before = db().statementsSent();
        const auto o = openRequest(db(), "2", request);
        return std::pair{db().statementsSent() - before, o};
    };
    // A request without a result must also cost one statement, and its stamp must equal a default
    // ResultStamp. That value is what a first save has to present.
    const auto [newSent, fresh] = statementsOf("1001");
    EXPECT_EQ(newSent, 1u);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_FALSE(fresh->saved.has_value());
    EXPECT_EQ(fresh->stamp, ResultStamp{});

    // The first pass creates the row, the second amends it. That makes SaveCount 2 but EditCount
    // 1, because the creating save is not an edit.
    for (const char* text : {"Verified text.", "Amended text."}) {
        ResultValues v = valuesFor("1001", text);
        v.coRadiologistId[0] = "DR002";
        v.fileNum = "X-0042";
        // The stamp is read anew in each pass. Reusing the first one would have the second save
        // refused as changed elsewhere.
        saveVerified(db(), v, stampOf("1001"), by("E4001"));
    }
    const auto [savedSent, opened] = statementsOf("1001");
    EXPECT_EQ(savedSent, 1u);
    ASSERT_TRUE(opened.has_value() && opened->saved.has_value());
    // These two procedures are the reference: the single opening statement has to give the same
    // values as they do. They are called after savedSent was taken, so they do not add to the
    // count.
    const db::Row request = db().call("RADIOLOGY..spRadio_LoadResultRequest", {"2", "1001"}).first();
    const db::Row result = db().call("RADIOLOGY..spRadio_InquiryResult", {"2", "1001"}).first();
    const SavedResult& s = *opened->saved;
    // The opened status is Y even after two verifications, while the Status column of
    // tbRadiologyRequests goes to V when a result is verified. The two values are not
    // interchangeable in a check.
    EXPECT_EQ(opened->status, "Y");
    // The stamp of a saved result is true together with the row's SaveCount, here {true, 2}. A
    // save made elsewhere raises that count, which is how an older stamp is recognised.
    EXPECT_EQ(opened->stamp, (ResultStamp{true, result.toInt(QStringLiteral("SaveCount"))}));
    EXPECT_EQ(opened->stamp.saveCount, 2);
    EXPECT_EQ(opened->request.examName, request.text(QStringLiteral("Description")).trimmed());
    EXPECT_EQ(opened->request.fileNum, "X-0042");
    EXPECT_EQ(opened->request.lastControlNum, request.text(QStringLiteral("ControlNum")).trimmed());
    EXPECT_EQ(opened->request.doctorName, "ANA VILLA GARCIA");
    EXPECT_EQ(s.controlNum, result.text(QStringLiteral("ControlNum")).trimmed());
    EXPECT_FALSE(s.controlNum.isEmpty());
    EXPECT_EQ(s.radiologistName, "JOSE LIM CRUZ");
    EXPECT_EQ(s.coRadiologistId[0], "DR002");
    EXPECT_EQ(s.coRadiologistName[0], "ANA GO LIM");
    EXPECT_EQ(s.doctorName, result.text(QStringLiteral("Doctor")).trimmed());
    EXPECT_EQ(s.radTechName, "SALAZAR, JOSEPH");
    EXPECT_EQ(s.verifyById, "E4001");
    EXPECT_EQ(s.plain, "Amended text.");
    EXPECT_EQ(s.editCount, 1);
    EXPECT_EQ(s.resultDate, QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    EXPECT_TRUE(s.verifyDate.isValid());
}

TEST_F(ResultRepository, DraftsCreateThenUpdateWithoutVersions)
{
    // Version 0 in the outcome means that no history row was written, as for any draft here. The
    // first save also puts one row into tbRadioAutoPrint.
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

    // Passing first.stamp stands for a window that stays open after its own save. The row is
    // rewritten in place, so the count stays 1, and a draft over a draft leaves the edit count at
    // 0.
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
    // The list comes newest first: of two versions, list[0] is version 2. Its verifier is E4002,
    // shown by the employee's name and not by the code.
    const auto list = listVersions(db(), "2", "1002");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].version, 2);
    EXPECT_EQ(list[0].verifiedBy, "TEST, DRLIM");
    EXPECT_EQ(plainOf(*loadVersion(db(), "2", "1002", 1)), "Normal spine.");
    // Asking for a version that does not exist gives an empty optional. The lines that dereference
    // loadVersion directly rely on the version having been written just before.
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
    // The draft leaves no version, so the text it holds exists only in the result row until it is
    // verified.
    const SaveOutcome draft = saveDraft(db(), valuesFor("1001", "Clear lungs."), stampOf("1001"));
    // The text equals the draft's, yet version 1 is written, since comparing with the stored text
    // alone would skip it and the amendment would then overwrite the only copy. An unchanged text
    // is skipped only when the result was already verified.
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
    // This first verification leaves the edit count at 0, so the later saves start counting from
    // there.
    const ResultStamp opened = saveVerified(db(), valuesFor("1001", "v1"), stampOf("1001"), by("E4001")).stamp;
    // Two windows open the verified result.
    ResultStamp windowA = opened, windowB = opened;
    windowA = saveVerified(db(), valuesFor("1001", "A edits"), windowA, by("E4001", false, 1)).stamp;
    // Window B's save was opened before A's: refused, the stored text is A's.
    try {
        // Window B still holds the stamp from before A's save. The limit of 1 would have let this
        // edit through, as the count is 1, so the reason must be ChangedElsewhere and not the
        // limit.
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
    // Three texts were verified and stored: "v1", "A edits" and "A again". The two refused saves
    // left no version behind.
    EXPECT_EQ(versions("1001"), 3);
}

TEST_F(ResultRepository, TwoWindowsSavingTheFirstResultKeepOnlyTheFirst)
{
    // Both windows opened the request before it had a result, so both hold this same stamp. It is
    // kept in a variable because reading it again after the first save would give a current one
    // and hide the conflict.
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
    // Neither refusal created a row, so the next save is still a first save and can use a freshly
    // read stamp for it.
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0);
    saveVerified(db(), valuesFor("1001", "text"), stampOf("1001"), by("E4001", true));
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
}

TEST_F(ResultRepository, AFailedSaveLeavesNoRowsAndWritesNoLog)
{
    // find returns a pointer to the registered procedure, so a copy is taken before the entry is
    // replaced. Restoring from the pointer could put back the replacement itself.
    const auto* equipment = db::Procedures::find("Radiology..spRadio_SaveEquipmentUsed");
    ASSERT_NE(equipment, nullptr);
    const db::Procedure kept = *equipment;
    db::Procedures::add("Radiology..spRadio_SaveEquipmentUsed",
                        db::Procedures::need("Radiology..spRadio_SaveEquipmentUsed"), [](db::Database&, const db::ProcArgs&) -> db::Result { throw db::DbError("failed here"); });
    ResultValues v = valuesFor("1001", "text");
    // A file number makes the save write to tbRadioFileNum too, giving one more table whose rows
    // must disappear with the failure.
    v.fileNum = "X-0042";
    LogLine log{BusinessAction::SavedDraftResult, {"H0001", "A100"}};
    // EXPECT_THROW does not leave the test when it fails, so the restoring line below still runs.
    // An ASSERT in its place could return early and leave later tests with a procedure that
    // throws.
    EXPECT_THROW(saveDraft(db(), v, stampOf("1001"), log), db::DbError);
    db::Procedures::add("Radiology..spRadio_SaveEquipmentUsed", db::Procedures::need("Radiology..spRadio_SaveEquipmentUsed"), kept);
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

// A batch is read and rewritten in a few statements, whatever its size: the
// statements of a save (its round trips to a department server) stay the
// same from two requests to five, first results, drafts and verifications
// alike, and every row gets what a save of its own would write.
TEST_F(ResultRepository, ABatchSavesInStatementsThatDoNotGrowWithItsRows)
{
    for (const char* n : {"1004", "1005", "1006"})
        givenRequest(n, "H0001", "A100", "XR001", "CHEST PA");
    // Holds the four other requests; 1001 is put in front by batchOf, which makes five.
    const QStringList five{"1002", "1004", "1005", "1006"};
    // The batch names the leading request as well as the others. recordVerifier is set so that a
    // verification also fills Verifier1, checked on each row further down.
    auto batchOf = [&](const QString& request, const QStringList& others, const QString& text) {
        ResultValues v = valuesFor(request, text);
        v.batch = QStringList{request} + others;
        v.recordVerifier = true;
        return v;
    };
    // The statements of one save alone (its values and the stamp read before).
    auto draft = [&](const QString& request, const QStringList& others, const QString& text) {
        const ResultValues v = batchOf(request, others, text);
        const ResultStamp stamp = stampOf(request);
        // Taken after the values and the stamp have been read, since those queries would otherwise
        // be counted as part of the save.
        const quint64 before = db().statementsSent();
        saveDraft(db(), v, stamp);
        return db().statementsSent() - before;
    };
    auto verify = [&](const QString& request, const QStringList& others, const QString& text) {
        const ResultValues v = batchOf(request, others, text);
        const ResultStamp stamp = stampOf(request);
        const quint64 before = db().statementsSent();
        saveVerified(db(), v, stamp, by("E4001"));
        return db().statementsSent() - before;
    };
    // First results over two and over three, then drafts and verifications
    // of two and of five.
    const quint64 firstTwo = draft("1005", {"1006"}, "first");
    const quint64 firstThree = draft("1001", {"1002", "1004"}, "first");
    EXPECT_LE(firstThree, firstTwo + 4) << "a first result of the batch costs its row's number, insert and marks";
    const quint64 draftTwo = draft("1001", {"1002"}, "two");
    const quint64 draftFive = draft("1001", five, "five");
    EXPECT_EQ(draftFive, draftTwo) << "a draft of five requests sends what a draft of two sends";
    EXPECT_LE(draftFive, 14u) << "no savepoint around each procedure of the save";
    // Both rows are verified for the first time, so two versions are written. The batch of five
    // that follows writes five, three more, and at two statements a version the allowance is 3 * 2
    // = 6.
    const quint64 verifiedTwo = verify("1001", {"1002"}, "verified two");
    // Each row a verification versions costs its version's statements alone
    // (three more here: 1004, 1005 and 1006 verified first).
    EXPECT_LE(verify("1001", five, "verified five"), verifiedTwo + 3 * 2);

    for (const char* n : {"1001", "1002", "1004", "1005", "1006"}) {
        EXPECT_EQ(resultValue(n, "PlainText").toString(), "verified five") << n;
        EXPECT_EQ(resultValue(n, "VerifyByID").toString(), "E4001") << n;
        EXPECT_EQ(resultValue(n, "Verifier1").toString(), "E4001") << n;
        // Each row carries the whole batch, itself included, in the order the batch was given and
        // joined with a bar.
        EXPECT_EQ(resultValue(n, "RelRequests").toString(), "1001|1002|1004|1005|1006") << n;
        EXPECT_EQ(status(n), "V") << n;
    }
    // 1001 and 1002 were in the batch of three, both batches of two and both batches of five,
    // which makes 5 saves. 1004, 1005 and 1006 had one first save and the two batches of five,
    // which makes 3.
    EXPECT_EQ(resultValue("1001", "SaveCount").toInt(), 5);
    EXPECT_EQ(resultValue("1002", "SaveCount").toInt(), 5) << "a save counted on every row it rewrote";
    for (const char* n : {"1004", "1005", "1006"})
        EXPECT_EQ(resultValue(n, "SaveCount").toInt(), 3) << n;
    // 1001 and 1002 were verified with two different texts and have two versions. The three drafts
    // before that added none.
    EXPECT_EQ(versions("1001"), 2);
    EXPECT_EQ(versions("1002"), 2);
    EXPECT_EQ(versions("1004"), 1) << "verified first by the batch of five";
    EXPECT_EQ(db()
                  .scalar("SELECT count(DISTINCT ControlNum) FROM RADIOLOGY..tbXRResult WHERE RequestNum IN"
                          " ('1001', '1002', '1004', '1005', '1006')")
                  .toInt(),
              5)
        << "each first result drew a control number of its own";
    EXPECT_EQ(db().scalar("SELECT EditedBy FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1006'").toString(),
              "TEST, CLERK") << "the request lists name who edited, as a save of its own";

    // A released row of the batch amended is released no longer; one saved
    // unchanged keeps its mark.
    for (const char* table : {"RADIOLOGY..tbXRResult", "RADIOLOGY..tbRadiologyRequests"})
        db().exec(QStringLiteral("UPDATE %1 SET isReleased = '1' WHERE RequestNum IN ('1002', '1005')").arg(table));
    // Changing the stored text of 1002 behind the repository makes the same batch text an
    // amendment for that row and no change for 1005, so one save covers both outcomes.
    db().exec("UPDATE RADIOLOGY..tbXRResult SET PlainText = 'released text' WHERE RequestNum = '1002'");
    verify("1001", five, "verified five");
    EXPECT_EQ(released("1002"), "/");
    EXPECT_EQ(released("1005"), "1/1");
}

// A request of the batch that cannot take the result refuses the whole save,
// the rows written before it included: another patient's request, or a
// verified result under a draft.
TEST_F(ResultRepository, ABatchWithARowThatCannotBeSavedSavesNone)
{
    givenRequest("1004", "H0001", "A100", "XR001", "CHEST PA");
    saveVerified(db(), valuesFor("1004", "verified alone"), stampOf("1004"), by("E4001"));
    struct Case {
        QStringList batch;
        ResultSaveRefused::Reason reason;
    };
    // The unsuitable request stands last, so the rows before it would be the ones left behind by a
    // save that wrote as it went. A request of another patient and a number that does not exist
    // give the same reason.
    const Case cases[] = {
        {{"1001", "1002", "1003"}, ResultSaveRefused::Reason::MissingRequest},
        {{"1001", "1002", "9999"}, ResultSaveRefused::Reason::MissingRequest},
        {{"1001", "1002", "1004"}, ResultSaveRefused::Reason::AlreadyVerified},
    };
    for (const Case& c : cases) {
        ResultValues v = valuesFor("1001", "batch text");
        v.batch = c.batch;
        try {
            // The log line is passed along with the save, so the empty tbLogUserUpdate checked
            // below shows that a refused save leaves no trace there either.
            saveDraft(db(), v, stampOf("1001"), {BusinessAction::SavedDraftResult, {"H0001", "A100"}});
            ADD_FAILURE() << c.batch.join(u'|').toStdString();
        } catch (const ResultSaveRefused& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.batch.join(u'|').toStdString();
        }
        // Since each case leaves the first three requests without a result, the next case starts
        // from the same state and the loop needs no cleanup.
        for (const char* n : {"1001", "1002", "1003"})
            EXPECT_EQ(count("RADIOLOGY..tbXRResult", n), 0) << n;
        EXPECT_EQ(status("1002"), "X");
        EXPECT_EQ(resultValue("1004", "PlainText").toString(), "verified alone");
        EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate").toInt(), 0);
    }
}

TEST_F(ResultRepository, AChangedFileNumberMovesWithTheUpdate)
{
    ResultValues v = valuesFor("1001", "text");
    v.fileNum = "X-1";
    const ResultStamp s = saveDraft(db(), v, stampOf("1001")).stamp;
    // The values are read again after the first save, because loadedFileNum has to hold the number
    // now stored, X-1. The save is then given both the old number and the new one.
    v = valuesFor("1001", "text");
    EXPECT_EQ(v.loadedFileNum, "X-1");
    v.fileNum = "X-2";
    saveDraft(db(), v, s);
    EXPECT_EQ(resultValue("1001", "FileNum").toString(), "X-2");
    // The number is kept in two places, on the result and per patient and revenue in
    // tbRadioFileNum. Both have to change, or the next request of the patient would bring back
    // X-1.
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
    // The values are numbered to reveal a shifted column: title n is "Tn", while CellN holds "c"
    // and N - 1, so Cell1 is "c0" and Cell28 is "c27".
    for (int i = 1; i <= 13; ++i) {
        columns << QStringLiteral("FieldName%1").arg(i);
        values << QStringLiteral("T%1").arg(i);
    }
    for (int i = 1; i <= 28; ++i) {
        columns << QStringLiteral("Cell%1").arg(i);
        values << QStringLiteral("c%1").arg(i - 1);
    }
    // There are 2 + 13 + 28 = 43 columns. The statement has one placeholder written out and 42
    // repeated, and the values follow in the same order as the column names.
    db().exec(QStringLiteral("INSERT INTO RADIOLOGY..tbInterpretationTable (%1) VALUES (?%2)")
                  .arg(columns.join(", "), QString(", ?").repeated(columns.size() - 1)),
              values);
    ASSERT_TRUE(loadResultGrid(db(), "1001", "XR", "7", g));
    EXPECT_EQ(g.titles[0], "T1");
    EXPECT_EQ(g.titles[12], "T13");
    // gridCell takes both positions counted from 1, so (1, 1) is the first cell and (7, 4) the
    // last of 7 * 4 = 28.
    EXPECT_EQ(g.cells[gridCell(1, 1)], "c0");
    EXPECT_EQ(g.cells[gridCell(7, 4)], "c27");
    // The request's own table wins once stored.
    g.cells[gridCell(2, 3)] = "102";
    g.titles[0] = "LIVER";
    saveResultGrid(db(), "1001", "XR", g, "E1001");
    ResultGrid back = kidneyGrid();
    // Code 7 is passed again, although its table is still stored, to show that the request's own
    // table is taken first.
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
    // Request 1003 belongs to another patient and must stay out of the list, while the draft on
    // 1002 counts as a previous result just like the verified 1001.
    saveDraft(db(), valuesFor("1003", "other patient"), stampOf("1003"));
    const auto list = listPreviousResults(db(), "XR", "H0001");
    ASSERT_EQ(list.size(), 2);
    QStringList requests{list[0].requestNum, list[1].requestNum};
    // Sorted before comparing, so the test checks which requests are listed and does not fix their
    // order.
    requests.sort();
    EXPECT_EQ(requests, (QStringList{"1001", "1002"}));
    EXPECT_EQ(listPreviousResults(db(), "", "H0001").size(), 2);
    EXPECT_TRUE(listPreviousResults(db(), "CT", "H0001").isEmpty());
}

} // namespace
