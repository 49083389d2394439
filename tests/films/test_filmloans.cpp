#include "films_fixture.h"
#include "platform/base/clock.h"
#include "platform/base/failure.h"

using namespace talvir;
using namespace talvir::test;

namespace {

class FilmLoans : public FilmsFixture {
  protected:
    void lend(const QString& request, const QString& borrower, bool byFolder = false, const QString& folder = {})
    {
        db().call("RADIOLOGY..spRadio_SaveBorrowedFilm1",
                  {"XR", "0", request, borrower, "WARD 3", "E1001", "DR001", byFolder ? "1" : "0", folder});
    }
    void giveBack(const QString& request, const QString& returner = "NURSE CRUZ")
    {
        db().call("RADIOLOGY..spRadio_SaveBorrowedFilm1", {"XR", "1", request, returner, "", "E1001", ""});
    }
    // Request number, borrower and due of each loan the status list gives.
    QStringList status(const QString& mode = "1", const QString& criteria = {})
    {
        QStringList rows;
        for (const auto& r : db().call("RADIOLOGY..spRadio_BorrowedFilmStatus", {"XR", mode, criteria}))
            rows << r.text("RequestNum") + " " + r.text("BorrowedBy") + " " + r.text("due");
        return rows;
    }
    QStringList marks(const QString& request)
    {
        QStringList rows;
        for (const auto& r : db().call("RADIOLOGY..spRadio_GetExamsPerFolder", {request, "XR"}))
            rows << r.text("RequestNum") + (r.text("Mark") == "Y" ? "*" : "");
        return rows;
    }
};

TEST_F(FilmLoans, AFolderIsLentOnceAndComesBackOnce)
{
    Clock::fix(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    lend("1001", "DR. REYES, JOSE");
    EXPECT_EQ(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1001"}).first().text("BorrowedBy"),
              "DR. REYES, JOSE");
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1002"}).empty());
    // Lent again while out: refused with the reason.
    try {
        lend("1001", "DR. OTHER");
        ADD_FAILURE() << "lent twice";
    } catch (const Failure& e) {
        EXPECT_TRUE(e.advice().contains("already lent to DR. REYES, JOSE")) << e.advice().toStdString();
    }
    // A request of another section or of nobody is not lent.
    EXPECT_THROW(lend("1003", "DR. X"), Failure);
    EXPECT_THROW(giveBack("1002"), Failure); // not out

    giveBack("1001");
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1001"}).empty());
    EXPECT_THROW(giveBack("1001"), Failure);
    lend("1001", "DR. OTHER"); // back in the folder, it can go out again
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioBorrowedFilms").toInt(), 2);
}

TEST_F(FilmLoans, AWholeFolderLoanTakesTheMarkedExamsOnly)
{
    givenRequest("1005", "XR", "H0001", "A100", "C103X", "XR010", "SKULL SERIES", "2026-03-05 08:00:00");
    lend("1002", "DR. REYES", true, "1005|1002");
    EXPECT_EQ(marks("1002"), QStringList({"1005*", "1002*", "1001"}));
    EXPECT_EQ(marks("1001"), QStringList({"1005", "1002", "1001"})); // no loan of its own
    // Every exam of the loan is out; the unmarked one is not.
    EXPECT_FALSE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1005"}).empty());
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1001"}).empty());
    EXPECT_THROW(lend("1005", "DR. X"), Failure);
    // An exam of another patient cannot ride in this folder.
    EXPECT_THROW(lend("1001", "DR. X", true, "1001|1004"), Failure);
    EXPECT_EQ(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1002"}).first().text("byfolder"), "1");
    // Returned through any of its exams, the whole loan comes back; the
    // folder still shows what went with it.
    giveBack("1005");
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1002"}).empty());
    EXPECT_EQ(marks("1002"), QStringList({"1005*", "1002*", "1001"}));
}

TEST_F(FilmLoans, TheStatusListShowsReturnedOpenAndDueLoans)
{
    Clock::fix(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    lend("1001", "DR. REYES");
    lend("1004", "DR. GARCIA");
    Clock::fix(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    lend("1002", "NURSE LIM");
    giveBack("1004");
    Clock::fix(QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    // Returned "R"; out three days; out two days.
    EXPECT_EQ(status(), QStringList({"1002 NURSE LIM 2", "1001 DR. REYES 3", "1004 DR. GARCIA R"}));
    EXPECT_EQ(status("2", "dr. r"), QStringList({"1001 DR. REYES 3"}));
    EXPECT_EQ(status("3", "reyes, ana"), QStringList({"1004 DR. GARCIA R"}));
    EXPECT_EQ(status("4", "1001"), QStringList({"1001 DR. REYES 3"}));
    EXPECT_EQ(status("1", "NURSE"), QStringList({"1002 NURSE LIM 2"}));
    EXPECT_TRUE(status("2", "nobody").isEmpty());
    // Returned more than 30 days ago, a loan leaves the opening list.
    Clock::fix(QDateTime(QDate(2026, 4, 5), QTime(8, 0)));
    EXPECT_EQ(status().last(), "1001 DR. REYES 35");
    EXPECT_EQ(status().size(), 2);
    const auto row = db().call("RADIOLOGY..spRadio_BorrowedFilmStatus", {"XR", "4", "1001"}).first();
    EXPECT_EQ(row.text("PatientName"), "SANTOS, JUAN PEREZ");
    EXPECT_EQ(row.text("Status"), "X-0042");
    EXPECT_EQ(row.text("USER"), "TEST, CLERK");
}

} // namespace
