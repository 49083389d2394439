// The film room: the X-ray section's own requests with their films, the film
// room's rows of a quarter of them, and ten years of film-folder loans, with
// the film dialogs' look-ups and saves, the loan status list and searches,
// the folder of a patient, and a lending with its return.
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The X-ray requests of the core fill are every seventh, from the first.
const qint64 kXrayRequests = tenYears::requests / 7;
// Fifteen loans a day for ten years; the last thirty are still out.
const qint64 kLoans = sized(50'000);
// This count does not go through sized(), unlike kLoans. The fill takes the open loans from the
// end of the range, so kLoans has to be at least 30; with fewer, the index kLoans - kOpenLoans + j
// would start below zero.
constexpr qint64 kOpenLoans = 30;
// Borrowers repeat every 300 loans. With 50,000 loans a borrower has about 167, well under the
// 1,000 rows the borrower search is limited to.
constexpr qint64 kBorrowers = 300;

// Turns an index among the X-ray requests into the core request's number: x = 3 gives core request
// 21. Callers keep x below kXrayRequests, since the fill writes no X-ray row past it.
QString xrayRequest(qint64 x)
{
    return requestNum(x * 7);
}
// Computes the patient from the core index x * 7, the same arithmetic the fill uses, so the native
// queries can name the patient without reading the request first. If the two differed, a header
// would pair a request with another patient's names.
QString xrayPatient(qint64 x)
{
    return patientNum((x * 7 * 7919) % tenYears::patients);
}
// Loan k took the X-ray request 5k; requests 5k + 1 are never lent.
qint64 loanedRequest(qint64 k)
{
    // Loan 2 took X-ray request 10, which is core request 70. The last loan's request, 5 * (kLoans
    // - 1), has to stay below kXrayRequests. The lending operation adds 1 to this result, so
    // another factor also changes which requests it borrows.
    return k * 5;
}
// Loan 307 goes to DR. BORROWER007. The padding to three digits gives all 300 names the same
// length, so none is the beginning of another and a prefix search meets one borrower's loans.
QString borrower(qint64 k)
{
    return QStringLiteral("DR. BORROWER%1").arg(k % kBorrowers, 3, 10, QChar(u'0'));
}
// Spreads count rows evenly over 3,650 days from the start. Multiplying before dividing keeps the
// precision of whole seconds: row 25,000 of 50,000 lies 157,680,000 seconds, or 1,825 days, after
// the start. count must not be zero; extraDays shifts the result by whole days. The year-first
// text sorts in time order.
QString at(qint64 i, qint64 count, qint64 extraDays = 0)
{
    static const QDateTime start(QDate(2016, 1, 1), QTime(8, 0));
    return start.addSecs(i * (10LL * 365 * 86400) / count + extraDays * 86400)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Every row is computed from its index and nothing is read back, so the tables agree just because
// they share the same index functions and the loan number 1000 + k. In each bulk call the values
// must be appended in the order of the column list.
void fill(db::Database&, Native& n)
{
    n.bulk(
        "RADIOLOGY..tbXRRequest",
        {"RequestNum", "RefNum", "Code", "Description", "HospNum", "IdNum", "RequestDate", "swfin", "Film1", "Film5"},
        kXrayRequests, [](qint64 x, QVariantList& r) {
            // x * 7 is the core request's index and x * 7 / 3 its visit, as requests come three to
            // a visit: x = 4 gives request 28 and visit O00000009. Film5 starts at 1, which the
            // "films used" save sets to 0.
            r << xrayRequest(x) << QStringLiteral("F%1").arg(x * 7, 8, 10, QChar(u'0')) << "XE000001"
              << "CHEST PA" << xrayPatient(x) << QStringLiteral("O%1").arg(x * 7 / 3, 8, 10, QChar(u'0'))
              << at(x, kXrayRequests) << "Y" << 2 << 1;
        });
    n.bulk("RADIOLOGY..tbRadioRequestFilms",
           {"RevenueID", "RequestNum", "FilmWaste1", "WastageCause", "Location", "RadTechCode", "DateDone",
            "FilmsUserCode", "FilmsReleased", "FilmsReceivedBy", "FilmOnly", "ResultOnly", "FilmResult"},
           kXrayRequests / 4, [](qint64 k, QVariantList& r) {
               // Film-room rows exist for X-ray requests 0, 4, 8 and so on. The row count is
               // rounded down, so k * 4 stays within the X-ray requests. Look-ups on the other
               // three quarters meet a request that the fill gave no row.
               const qint64 x = k * 4;
               r << "XR" << xrayRequest(x) << 1 << "PATIENT MOVED"
                 << "F"
                 << "RT001" << at(x, kXrayRequests) << "E1001" << at(x, kXrayRequests, 1) << "RELATIVE"
                 << "0"
                 << "0"
                 << "1";
           });
    n.bulk("RADIOLOGY..tbRadioBorrowedFilms",
           {"LoanID", "RevenueID", "RequestNum", "HospNum", "IdNum", "PatientName", "Code", "Exam", "BorrowedBy",
            "Location", "BorrowerCode", "ByFolder", "FolderList", "BorrowedDate", "BorrowUser", "ReturnedBy",
            "ReturnerCode", "ReturnedDate", "ReturnUser"},
           kLoans, [](qint64 k, QVariantList& r) {
               // PatientName carries the X-ray index, not the patient's number: loan 2 gets
               // "PATIENT000010, ANA". The search by patient name rebuilds this text from
               // loanedRequest, so both places need the same six-digit padding.
               const qint64 x = loanedRequest(k);
               // With 50,000 loans, those from k = 49,970 on are open: their returner, return date
               // and return user are null. The others came back two days after they were lent.
               // This test must pick the same loans as the tbRadioFilmsOut fill below, or a loan
               // would be returned in one table and out in the other.
               const bool open = k >= kLoans - kOpenLoans;
               r << 1000 + k << "XR" << xrayRequest(x) << xrayPatient(x) << "O00000001"
                 << QStringLiteral("PATIENT%1, ANA").arg(x, 6, 10, QChar(u'0')) << "XE000001"
                 << "CHEST PA" << borrower(k) << "WARD 3"
                 << "D0000001" << 0 << "" << at(k, kLoans) << "E1001" << (open ? QVariant() : QVariant("NURSE CRUZ"))
                 << "" << (open ? QVariant() : QVariant(at(k, kLoans, 2))) << (open ? QVariant() : QVariant("E1002"));
           });
    // Each filled loan has one item under its own number. The list of a request's loans searches
    // this table, so a loan without an item would be missing from it.
    n.bulk("RADIOLOGY..tbRadioBorrowedFilmItems", {"LoanID", "RevenueID", "RequestNum"}, kLoans,
           [](qint64 k, QVariantList& r) { r << 1000 + k << "XR" << xrayRequest(loanedRequest(k)); });
    n.bulk("RADIOLOGY..tbRadioFilmsOut", {"RevenueID", "RequestNum", "LoanID"}, kOpenLoans,
           [](qint64 j, QVariantList& r) {
               // Maps row j back to the loans marked open above: with 50,000 loans, j = 0 is k =
               // 49,970, LoanID 50970. Returned loans get no row, and the queries take a row here
               // to mean the film is out.
               const qint64 k = kLoans - kOpenLoans + j;
               r << "XR" << xrayRequest(loanedRequest(k)) << 1000 + k;
           });
}

// Ends before any WHERE, so each list appends its own condition, which must begin with a space.
// The left joins keep a loan whose user has no login row or whose patient has no file number;
// inner joins would drop it.
const char* kStatusColumns =
    "SELECT L.LoanID, L.RequestNum, L.HospNum, L.PatientName, L.Code, L.Exam, L.BorrowedBy, L.BorrowedDate,"
    " L.Location, L.ReturnedBy, L.ReturnedDate, L.BorrowUser, E.FirstName, E.LastName, F.FileNum"
    " FROM RADIOLOGY..tbRadioBorrowedFilms L"
    " LEFT JOIN PASSWORD..tbEmployeeLogin E ON E.EmployeeID = L.BorrowUser"
    " LEFT JOIN RADIOLOGY..tbRadioFileNum F ON F.RevenueID = L.RevenueID AND F.HospNum = L.HospNum";

// A request's header: the section's request and its patient's names.
void bareRequest(Native& n, const QString& request, const QString& patient)
{
    // The patient comes from the caller, not from this query's result, so request and patient have
    // to be derived from the same x.
    n.run(
        "SELECT RequestNum, HospNum, IdNum, RefNum, Code, Description, RequestDate, Film1, Film2, Film3, Film4, Film5,"
        " Film6, Film7, Film8 FROM RADIOLOGY..tbXRRequest WHERE RequestNum = ?",
        {request});
    n.run("SELECT LastName, FirstName, MiddleName FROM PATIENT_DATA..tbMaster WHERE HospNum = ?", {patient});
}

// A technologist's or user's name: the technologists' list, else the
// employees'.
void bareName(Native& n, const QString& code)
{
    // run gives the number of rows found, and the second query is sent just when the first finds
    // none. A code in the technologists' list costs one read, any other code two.
    if (n.run("SELECT LastName, FirstName, MiddleName FROM RADIOLOGY..tbRadTech WHERE RadTechID = ?", {code}) == 0)
        n.run("SELECT LastName, FirstName, MiddleName FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?", {code});
}

// Each entry pairs a call through Database with bare SQL through Native for the same task. Where
// the run number i matters, both sides feed it to the same spread call, so a given run works on
// the same row on both and the times can be compared.
std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"films of a request", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_LoadRequest", {"2", xrayRequest(spread(i, kXrayRequests))});
                   },
                   [](Native& n, int i) {
                       const qint64 x = spread(i, kXrayRequests);
                       bareRequest(n, xrayRequest(x), xrayPatient(x));
                   }});
    ops.push_back({"film-room row of a request", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_LoadRequest_Waste", {"2", xrayRequest(spread(i, kXrayRequests))});
                   },
                   [](Native& n, int i) {
                       // The header, the film room's row, the file number and
                       // the names of the row's technologist and user.
                       const qint64 x = spread(i, kXrayRequests);
                       bareRequest(n, xrayRequest(x), xrayPatient(x));
                       // The row count is kept because the name look-ups depend on it. By the
                       // fill, x = 8 has a film-room row and x = 9 has none; in the second case
                       // the run ends after the file number.
                       const int filmRow = n.run("SELECT * FROM RADIOLOGY..tbRadioRequestFilms WHERE"
                                                 " RevenueID = 'XR' AND RequestNum = ?",
                                                 {xrayRequest(x)});
                       n.run("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = ?",
                             {xrayPatient(x)});
                       if (filmRow > 0) { // the fill's rows name technologist RT001 and user E1001
                           bareName(n, QStringLiteral("RT001"));
                           bareName(n, QStringLiteral("E1001"));
                       }
                   }});
    ops.push_back({"films used", Kind::Save,
                   [](Database& d, int i) {
                       // The eight texts with a leading space are Film1 to Film8 in order: 2, 0, 1
                       // and five zeros, the same counts the native update writes.
                       d.call("RADIOLOGY..spRadio_UpdateFilmsUsed", {"2", xrayRequest(spread(i, kXrayRequests)), " 2",
                                                                     " 0", " 1", " 0", " 0", " 0", " 0", " 0"});
                   },
                   [](Native& n, int i) {
                       const QString request = xrayRequest(spread(i, kXrayRequests));
                       n.beginWrite();
                       n.run("SELECT Film1 FROM RADIOLOGY..tbXRRequest WHERE RequestNum = ?", {request});
                       n.run("UPDATE RADIOLOGY..tbXRRequest SET Film1 = 2, Film2 = 0, Film3 = 1, Film4 = 0, Film5 = 0,"
                             " Film6 = 0, Film7 = 0, Film8 = 0 WHERE RequestNum = ?",
                             {request});
                       n.commit();
                   }});
    ops.push_back(
        {"film inventory", Kind::Save,
         [](Database& d, int i) {
             const QString request = xrayRequest(spread(i, kXrayRequests));
             // One transaction holds both calls, so the films used and the films wasted are
             // committed together. Without it the first could be kept when the second fails.
             db::Transaction t(d);
             d.call("RADIOLOGY..spRadio_UpdateFilmsUsed",
                    {"2", request, " 2", " 0", " 1", " 0", " 0", " 0", " 0", " 0"});
             // The date is month first on a 12-hour clock: 03/02/2026 02:30:00 PM is the
             // 2026-03-02 14:30:00 of the native insert.
             d.call("RADIOLOGY..spRadio_UpdateFilmsUsed_Waste",
                    {"2", request, "XE000001", " 1", " 0", " 0", " 0", " 0", " 0", " 0", "MOVED", "E1001", "F", "RT001",
                     "03/02/2026 02:30:00 PM", " 0"});
             t.commit();
         },
         [](Native& n, int i) {
             const QString request = xrayRequest(spread(i, kXrayRequests));
             n.beginWrite();
             n.run("UPDATE RADIOLOGY..tbXRRequest SET Film1 = 2, Film3 = 1 WHERE RequestNum = ?", {request});
             // Inserts for a request without a film-room row and updates one that has it, such as
             // the fill's x = 8. The update lists just the waste columns, so the release and
             // receipt details of a filled row stay. ON CONFLICT needs a unique key on exactly
             // these two columns.
             n.run("INSERT INTO RADIOLOGY..tbRadioRequestFilms (RevenueID, RequestNum, FilmWaste1, WastageCause,"
                   " Location, RadTechCode, DateDone) VALUES ('XR', ?, 1, 'MOVED', 'F', 'RT001',"
                   " '2026-03-02 14:30:00') ON CONFLICT (RevenueID, RequestNum) DO UPDATE SET FilmWaste1 = 1,"
                   " WastageCause = 'MOVED', Location = 'F', RadTechCode = 'RT001', DateDone = excluded.DateDone",
                   {request});
             n.commit();
         }});
    ops.push_back(
        {"films used with their stock postings", Kind::Save,
         [](Database& d, int i) {
             const qint64 x = spread(i, kXrayRequests);
             // Nine calls share this transaction: a stock posting for each film code from 1 to 8,
             // then the film counts. Code 1 alone has a quantity, 2 on even runs and 3 on odd
             // ones; the rest post 0. The last call passes the same 2 + i % 2 as Film1, so the
             // stock and the request agree.
             db::Transaction t(d);
             for (int code = 1; code <= 8; ++code)
                 d.call("Radiology..sp_Inv_XRFilmStocks",
                        {"CS", xrayPatient(x), "O00000001", QString::number(code), "03/02/2026 02:30 PM", "CS",
                         "F00000001", QString::number(code == 1 ? 2 + i % 2 : 0), "0", "0", "0", "165", "E1001",
                         xrayRequest(x)});
             d.call("RADIOLOGY..spRadio_UpdateFilmsUsed",
                    {"2", xrayRequest(x), QString::number(2 + i % 2), " 0", " 0", " 0", " 0", " 0", " 0", " 0"});
             t.commit();
         },
         [](Native& n, int i) {
             const qint64 x = spread(i, kXrayRequests);
             // The loop reads the stock card once per film code, as the other side posts once per
             // code. The card that follows is a plain insert, so a request that comes up again
             // gets a further card.
             n.beginWrite();
             for (int code = 1; code <= 8; ++code)
                 n.run("SELECT Quantity, Mark FROM INVENTORY..tbInvStockCard WHERE HospNum = ? AND IdNum = ? AND"
                       " RequestNum = ? AND ItemID = ? AND StockKind = 'CS' AND LocationID = '165'",
                       {xrayPatient(x), "O00000001", xrayRequest(x), QString::number(code)});
             n.run("INSERT INTO INVENTORY..tbInvStockCard (HospNum, IdNum, ItemID, TransDate, RefNum, Quantity,"
                   " EmployeeID, TransType, LocationID, StockKind, StockKind2, Mark, RequestNum, Pos22)"
                   " VALUES (?, 'O00000001', '1', '03/02/2026 02:30 PM', 'F00000001', 1, 'E1001', 'PRN', '165',"
                   " 'CS', 'CS', '', ?, 'O')",
                   {xrayPatient(x), xrayRequest(x)});
             n.run("UPDATE RADIOLOGY..tbXRRequest SET Film1 = 2 WHERE RequestNum = ?", {xrayRequest(x)});
             n.commit();
         }});
    ops.push_back(
        {"open loan of a request", Kind::LookUp,
         [](Database& d, int i) {
             d.call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", xrayRequest(loanedRequest(spread(i, kLoans)))});
         },
         [](Native& n, int i) {
             // The join starts from tbRadioFilmsOut, so a request whose loan was returned gives no
             // row. Loans are drawn from the whole range, of which the fill leaves just the last
             // 30 out.
             n.run("SELECT O.LoanID, L.BorrowedBy FROM RADIOLOGY..tbRadioFilmsOut O JOIN"
                   " RADIOLOGY..tbRadioBorrowedFilms L ON L.LoanID = O.LoanID WHERE O.RevenueID = 'XR'"
                   " AND O.RequestNum = ?",
                   {xrayRequest(loanedRequest(spread(i, kLoans)))});
         }});
    ops.push_back(
        {"exams of a patient's folder", Kind::List,
         [](Database& d, int i) {
             d.call("RADIOLOGY..spRadio_GetExamsPerFolder", {xrayRequest(loanedRequest(spread(i, kLoans))), "XR"});
         },
         [](Native& n, int i) {
             const qint64 x = loanedRequest(spread(i, kLoans));
             n.run("SELECT RequestNum, HospNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?"
                   " AND RevenueID = 'XR'",
                   {xrayRequest(x)});
             // No section filter here: the folder takes in the patient's requests from all
             // sections. The query before it is the one that ties the request itself to the X-ray
             // section.
             n.run("SELECT RequestNum, RevenueID, ItemID, Exam, RequestDate FROM RADIOLOGY..tbRadiologyRequests"
                   " WHERE HospNum = ?",
                   {xrayPatient(x)});
         }});
    ops.push_back(
        {"loan status, opening list", Kind::List,
         [](Database& d, int) {
             d.call("RADIOLOGY..spRadio_BorrowedFilmStatus", {"XR", "1", ""});
         },
         [](Native& n, int) {
             // The list takes two queries: loans still out, then returns since the cut-off date.
             // With 50,000 loans the fill puts roughly 470 returns after that date, so the limit
             // of 1,000 is not reached. The run number is unused, so each run asks for the same
             // list.
             n.run(QLatin1String(kStatusColumns) + QLatin1String(" WHERE L.RevenueID = 'XR' AND L.ReturnedDate IS NULL"
                                                                 " ORDER BY L.BorrowedDate DESC"));
             n.run(QLatin1String(kStatusColumns) + QLatin1String(" WHERE L.RevenueID = 'XR' AND L.ReturnedDate >= ?"
                                                                 " ORDER BY L.ReturnedDate DESC LIMIT 1000"),
                   {"2025-11-25 00:00:00"});
         }});
    ops.push_back({"loan status by borrower", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_BorrowedFilmStatus", {"XR", "2", borrower(spread(i, kBorrowers))});
                   },
                   [](Native& n, int i) {
                       // A prefix search written as a range: from the name itself up to the name
                       // followed by U+FFFF, which sorts after ordinary characters. Unlike a
                       // pattern match, it can use a plain index on BorrowedBy.
                       n.run(QLatin1String(kStatusColumns) +
                                 QLatin1String(" WHERE L.RevenueID = 'XR' AND L.BorrowedBy >= ? AND L.BorrowedBy < ?"
                                               " ORDER BY L.BorrowedDate DESC LIMIT 1000"),
                             {borrower(spread(i, kBorrowers)), borrower(spread(i, kBorrowers)) + QChar(0xffff)});
                   }});
    ops.push_back(
        {"loan status by patient name", Kind::List,
         [](Database& d, int i) {
             d.call("RADIOLOGY..spRadio_BorrowedFilmStatus",
                    {"XR", "3", QStringLiteral("PATIENT%1").arg(loanedRequest(spread(i, kLoans)), 6, 10, QChar(u'0'))});
         },
         [](Native& n, int i) {
             // The prefix stops before the comma and the first name: "PATIENT000010" finds
             // "PATIENT000010, ANA". The fill gives each loan a different x, so a prefix matches
             // one filled loan.
             const QString name = QStringLiteral("PATIENT%1").arg(loanedRequest(spread(i, kLoans)), 6, 10, QChar(u'0'));
             n.run(QLatin1String(kStatusColumns) +
                       QLatin1String(" WHERE L.RevenueID = 'XR' AND L.PatientName >= ? AND L.PatientName < ?"
                                     " ORDER BY L.BorrowedDate DESC LIMIT 1000"),
                   {name, name + QChar(0xffff)});
         }});
    ops.push_back({"loans of a request", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_BorrowedFilmStatus",
                              {"XR", "4", xrayRequest(loanedRequest(spread(i, kLoans)))});
                   },
                   [](Native& n, int i) {
                       // Goes through the items, not tbRadioFilmsOut, so returned loans are listed
                       // as well as open ones.
                       n.run(QLatin1String(kStatusColumns) +
                                 QLatin1String(" WHERE L.LoanID IN (SELECT I.LoanID FROM"
                                               " RADIOLOGY..tbRadioBorrowedFilmItems I WHERE I.RevenueID = 'XR' AND"
                                               " I.RequestNum = ?) ORDER BY L.BorrowedDate DESC"),
                             {xrayRequest(loanedRequest(spread(i, kLoans)))});
                   }});
    ops.push_back(
        {"a folder lent, then returned (two saves)", Kind::Save,
         [](Database& d, int i) {
             // Adding 1 picks a request the fill never lent: loan 2 took X-ray request 10, so this
             // run uses 11. Returning it within the run leaves it free for when spread picks it
             // again.
             const QString request = xrayRequest(loanedRequest(spread(i, kLoans)) + 1);
             d.call("RADIOLOGY..spRadio_SaveBorrowedFilm1",
                    {"XR", "0", request, "DR. BORROWER001", "WARD 3", "E1001", "D0000001", "0", ""});
             d.call("RADIOLOGY..spRadio_SaveBorrowedFilm1", {"XR", "1", request, "NURSE CRUZ", "", "E1001", ""});
         },
         [i = 0](Native& n, int k) mutable {
             // In this lambda k is the run number, while i is its own counter, kept from one run
             // to the next by the mutable capture.
             const QString request = xrayRequest(loanedRequest(spread(k, kLoans)) + 1);
             // Numbers of a run of their own, above the fill's and the program's.
             static const qint64 base = 10'000'000 + QDateTime::currentSecsSinceEpoch() % 1'000'000 * 1000;
             // The base is set once per process from the clock: seconds ending in 000123 give
             // 10,123,000, so the first loan is 10,123,001. Each second owns a block of 1,000
             // numbers, and the fill's highest, 50,999 with 50,000 loans, lies far below.
             const qint64 loan = base + ++i;
             n.beginWrite();
             n.run("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ? AND RevenueID = 'XR'",
                   {request});
             n.run("SELECT LoanID FROM RADIOLOGY..tbRadioFilmsOut WHERE RevenueID = 'XR' AND RequestNum = ?",
                   {request});
             // A loan is three rows under one number: the loan, its item and the mark that the
             // film is out. They are committed together, so the film is never out without a loan
             // to return.
             n.run("INSERT INTO RADIOLOGY..tbRadioBorrowedFilms (LoanID, RevenueID, RequestNum, BorrowedBy,"
                   " BorrowedDate) VALUES (?, 'XR', ?, 'DR. BORROWER001', '2026-03-02 08:00:00')",
                   {loan, request});
             n.run(
                 "INSERT INTO RADIOLOGY..tbRadioBorrowedFilmItems (LoanID, RevenueID, RequestNum) VALUES (?, 'XR', ?)",
                 {loan, request});
             n.run("INSERT INTO RADIOLOGY..tbRadioFilmsOut (RevenueID, RequestNum, LoanID) VALUES ('XR', ?, ?)",
                   {request, loan});
             n.commit();
             // The return is a second transaction, matching the two separate calls of the other
             // side. It completes the loan row and deletes the mark that the film is out; the loan
             // and its item stay, so the request's list of loans still shows them.
             n.beginWrite();
             n.run("SELECT LoanID FROM RADIOLOGY..tbRadioFilmsOut WHERE RevenueID = 'XR' AND RequestNum = ?",
                   {request});
             n.run("UPDATE RADIOLOGY..tbRadioBorrowedFilms SET ReturnedBy = 'NURSE CRUZ', ReturnedDate ="
                   " '2026-03-03 08:00:00' WHERE LoanID = ?",
                   {loan});
             n.run("DELETE FROM RADIOLOGY..tbRadioFilmsOut WHERE LoanID = ?", {loan});
             n.commit();
         }});
    // Both sides send the same SQL and read the whole table, so they differ just in the layer the
    // query passes through.
    ops.push_back({"film types of a section", Kind::List,
                   [](Database& d, int) { d.query("SELECT Code, Description, Active FROM RADIOLOGY..tbXRFilm"); },
                   [](Native& n, int) { n.run("SELECT Code, Description, Active FROM RADIOLOGY..tbXRFilm"); }});
    return ops;
}

} // namespace

Topic filmsTopic()
{
    // fill is handed over here, not called. It has to run before the operations, which compute the
    // numbers of the rows they look for.
    return {"films", fill, 1, operations()};
}

} // namespace talvir::bench
