// Request cancellation: the screen's load (the request's header with its
// patient and account, then every line still charged under a slip, each line
// that is neither an exam nor a fee looked up on the stock card) over the
// film room's X-ray requests and the in-patient slips of ten years, the
// cancellation of one exam, and the assistance fund's payment of a charge
// given back. The topic adds no rows of its own.
#include "common/session.h"
#include "orders/cancellation.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// One request in seven is the film room's, so this counts the multiples of 7 among the requests.
const qint64 kXrayRequests = tenYears::requests / 7; // the film room's fill
// Four charge lines make a slip: 5,000,000 lines give 1,250,000 slips. The division follows the
// scaling, so the count stays in step with the lines at another size.
const qint64 kSlips = sized(5'000'000) / 4;          // the in-patient fill's slips

QString xrayRequest(int i)
{
    // Multiplying by 7 turns the n-th film room request into its index among all requests: 3
    // becomes 21. Without it the draw would land on other sections' requests.
    return requestNum(spread(i, kXrayRequests) * 7);
}
// Slips run from C0X to the one below kSlips. The text must match the in-patient fill's to the
// letter, or both sides would time a search that finds nothing.
QString slipOf(int i)
{
    return QStringLiteral("C%1X").arg(spread(i, kSlips));
}

// Empty because a topic has to name a fill. The requests, slips, patients and stock cards read
// below must have been written before these operations run.
void fill(db::Database&, Native&) {}

// Sets the section's codes in the shared session, where they remain after the run. The
// cancellation's context repeats XRAY and XR, and the two should stay in agreement.
void useXraySession()
{
    auto& s = session();
    s.gSectionCode = "XRAY", s.gSectionRevenueId = "XR", s.gSectionNumber = "2", s.gSectionDeptId = "11";
}

// An exam charged under a slip of its own, as a save leaves it.
void chargeExam(db::Database& d, const QString& request, const QString& slip)
{
    const QString now = QStringLiteral("2026-12-12 10:00:00");
    // The three rows are joined by the request number and the slip, and the cancellation has to
    // find each of them. The swfin mark X stands for a request not cancelled, which the
    // cancellation turns into C.
    d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
           " RequestDate, PatientType, Amount, UserID, Status, swfin) VALUES (?, 'XR', 'P0000001', 'O00000001', ?,"
           " 'XE000001', 'CHEST PA', ?, 'O', 610, 'E1002', 'X', 'X')",
           {request, slip, now});
    d.exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, RequestDate,"
           " swfin) VALUES (?, ?, 'XE000001', 'CHEST PA', 'P0000001', 'O00000001', ?, 'X')",
           {request, slip, now});
    // The slip is bound first here, as RefNum leads the columns, while the two inserts above bind
    // the request first. CancelDate is left out, so the charge starts as an open one.
    d.exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum, HospNum,"
           " ItemID, Description, Quantity, Amount, RequestNum, UserID, ChargeDate) VALUES (?, 'XR', 'XR', 'O',"
           " 'O00000001', 'P0000001', 'XE000001', 'CHEST PA', 1, 610, ?, 'E1002', ?)",
           {slip, request, now});
}

// A visit's charge of 610.00 paid from an allocation of its own (the
// statements run by `run`, on either side).
void payFromTheFund(const std::function<void(const QString&, const QVariantList&)>& run, const QString& visit,
                    const QString& hosp, const QString& seq)
{
    // The allocation is written as if the charge were already paid: 5000 less 610 leaves the
    // balance of 4390. Giving the payment back should bring it to 5000 again.
    run("INSERT INTO BILLING..tbPDAFAllocation (SeqNum, HospNum, IdNum, AccountNum, CompanyID, AllocatedFund,"
        " FundBalance) VALUES (?, ?, ?, 'P0000001', 'VELMORA', 5000, 4390)",
        {seq, hosp, visit});
    // The slip C1X and the item are the same in every run, so only the visit tells one run's
    // payment from another's. The sequence number ties the payment to its allocation, and
    // CancelledAt stays unset so that the payment can still be given back.
    run("INSERT INTO BILLING..tbPDAFPayment (IdNum, HospNum, AccountNum, CompanyID, Amount, RefNum, DrCr, RevenueID,"
        " SeqNum, UserID, ItemID, PaidAt) VALUES (?, ?, 'P0000001', 'VELMORA', 610, 'C1X', 'D', 'XR', ?, 'E1001',"
        " 'XE000001', '2026-12-12 10:00:00')",
        {visit, hosp, seq});
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"cancellation, a request's header", Kind::LookUp,
                   [](Database& d, int i) { d.call("RADIOLOGY..spRadio_LoadRequest", {"2", xrayRequest(i)}); },
                   [](Native& n, int i) {
                       // The header takes four reads on this side: the request, the patient's
                       // name, the patient's details and the account.
                       n.run("SELECT RequestNum, HospNum, IdNum, RefNum, Code, Description, RequestDate, RoomID, Film1,"
                             " Film2, Film3, Film4, Film5, Film6, Film7, Film8 FROM RADIOLOGY..tbXRRequest"
                             " WHERE RequestNum = ?",
                             {xrayRequest(i)});
                       // The patient is computed from the request's index instead of being taken
                       // from the row just read. For the third film room request the index is 21,
                       // and 21 times 7919 is 166,299, reduced to the number of patients. The rule
                       // has to be the one the requests were filled by.
                       const QString patient = patientNum((spread(i, kXrayRequests) * 7 * 7919) % tenYears::patients);
                       n.run("SELECT LastName, FirstName, MiddleName FROM PATIENT_DATA..tbMaster WHERE HospNum = ?",
                             {patient});
                       n.run("SELECT CivilStatus, Sex, BirthDate, HouseStreet, Barangay, Town, Province"
                             " FROM PATIENT_DATA..tbMaster WHERE HospNum = ?",
                             {patient});
                       // The visit follows from the index as well, three requests to a visit:
                       // index 21 gives O00000007, and index 7, rounded down, O00000002.
                       n.run("SELECT RoomID, BillingDate, Latecharges FROM PATIENT_DATA..tbPatient WHERE IdNum = ?",
                             {QStringLiteral("O%1").arg(spread(i, kXrayRequests) * 7 / 3, 8, 10, QChar(u'0'))});
                   }});
    ops.push_back({"cancellation, the lines of a slip", Kind::List,
                   [](Database& d, int i) { d.call("RADIOLOGY..spRadio_LoadRequest_ByRefNum", {"2", slipOf(i)}); },
                   [](Native& n, int i) {
                       // Lines with a cancel date are left out, so what remains is what is still
                       // charged. The loop after it asks the stock card for XE000000 to XE000002,
                       // one statement an item, taking an absent mark and an empty one alike.
                       n.run("SELECT c.ChargeID, c.ItemID AS Code, c.Description, c.Amount, c.Quantity, c.RevenueID,"
                             " c.RequestNum, c.HospNum, c.IdNum FROM RADIOLOGY..tbRadioCharge c"
                             " WHERE c.RefNum = ? AND c.SectionRevenueID = 'XR' AND c.CancelDate IS NULL"
                             " ORDER BY c.ChargeID",
                             {slipOf(i)});
                       // The slip's three exam lines carry no request: each is looked up on the stock card.
                       for (int line = 0; line < 3; ++line)
                           n.run("SELECT LocationID, StockKind FROM INVENTORY..tbInvStockCard WHERE RefNum = ?"
                                 " AND ItemID = ? AND COALESCE(Mark, '') = '' ORDER BY PostedAt LIMIT 1",
                                 {slipOf(i), QStringLiteral("XE%1").arg(line, 6, 10, QChar(u'0'))});
                   }});
    // Each run charges an exam of its own and cancels it: the exam's rows
    // are written on both sides.
    ops.push_back({"cancellation of one exam", Kind::Save,
                   [](Database& d, int i) {
                       // The session is set before the exam is charged and cancelled, as an
                       // earlier topic may have left another section in it.
                       useXraySession();
                       // The keys of this side start with RC and CC, those of the bare side with
                       // NRC and NCC, so the same i never gives both sides one row.
                       const QString request = runKey("RC", i);
                       const QString slip = runKey("CC", i);
                       chargeExam(d, request, slip);
                       const orders::CancelItem item{"XE000001", "CHEST PA", "610.00", "1", "XR", request,
                                                     {},         {},         {}};
                       // The visit and the patient must be the ones chargeExam wrote, and the slip
                       // the one it was given.
                       const orders::CancelContext c{"XRAY",      "XR",     "E1001", "E1001",
                                                     "O00000001", "P0000001", slip,  "Duplicate request"};
                       const orders::CancelOutcome out = orders::cancelItem(d, c, item);
                       // A refusal ends the run with an error. Otherwise a cancellation that did
                       // nothing would be counted as a very fast one.
                       if (!out.cancelled)
                           throw std::runtime_error(("the exam was not cancelled: " + out.details).toStdString());
                   },
                   [](Native& n, int i) {
                       const QString request = runKey("NRC", i);
                       const QString slip = runKey("NCC", i);
                       const QString now = QStringLiteral("2026-12-12 10:00:00");
                       // The exam is charged before the transaction opens, so that the transaction
                       // holds the cancellation alone.
                       n.run("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum,"
                             " RefNum, ItemID, Exam, RequestDate, PatientType, Amount, UserID, Status, swfin)"
                             " VALUES (?, 'XR', 'P0000001', 'O00000001', ?, 'XE000001', 'CHEST PA', ?, 'O', 610,"
                             " 'E1002', 'X', 'X')",
                             {request, slip, now});
                       n.run("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum,"
                             " IdNum, RequestDate, swfin) VALUES (?, ?, 'XE000001', 'CHEST PA', 'P0000001',"
                             " 'O00000001', ?, 'X')",
                             {request, slip, now});
                       n.run("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType,"
                             " IdNum, HospNum, ItemID, Description, Quantity, Amount, RequestNum, UserID, ChargeDate)"
                             " VALUES (?, 'XR', 'XR', 'O', 'O00000001', 'P0000001', 'XE000001', 'CHEST PA', 1, 610,"
                             " ?, 'E1002', ?)",
                             {slip, request, now});
                       n.beginWrite();
                       // COALESCE lets a row without a mark count as not cancelled; a row already
                       // marked C is passed over and not written again.
                       n.run("UPDATE RADIOLOGY..tbRadiologyRequests SET swfin = 'C' WHERE RequestNum = ?"
                             " AND RefNum = ? AND ItemID = 'XE000001' AND COALESCE(swfin, 'X') <> 'C'",
                             {request, slip});
                       n.run("UPDATE RADIOLOGY..tbXRRequest SET swfin = 'C' WHERE RequestNum = ?", {request});
                       // The test on CancelDate keeps the first cancellation's date if the charge
                       // had been cancelled before.
                       n.run("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = ? WHERE RequestNum = ?"
                             " AND CancelDate IS NULL",
                             {now, request});
                       n.run("INSERT INTO RADIOLOGY..tbRadioRevokeCharges (RevenueID, RequestNum, UserID, Reason,"
                             " RevokeDate) VALUES ('XR', ?, 'E1002', 'Duplicate request', ?)",
                             {request, now});
                       // The slip is joined to the remark inside the statement, so it is the first
                       // of the two bound values and the date the second.
                       n.run("INSERT INTO BUILD_FILE..tbLogUserUpdate (UserID, Section, Remarks, LogDate)"
                             " VALUES ('E1002', 'XRAY', 'CANCEL OPD REQUEST; IDNUM:O00000001CSNO.:' || ?, ?)",
                             {slip, now});
                       n.commit();
                   }});
    // Each run pays a charge of its own from an allocation of its own and
    // gives the payment back: the two inserts are on both sides.
    ops.push_back({"the assistance fund's payment of a charge given back", Kind::Save,
                   [](Database& d, int i) {
                       const QString visit = runKey("PV", i), hosp = runKey("PH", i);
                       // The lambda sends the shared inserts through the database layer, while the
                       // other side passes the same texts to the bare connection. It captures by
                       // reference, which holds because payFromTheFund calls it before returning.
                       payFromTheFund([&](const QString& sql, const QVariantList& v) { d.exec(sql, v); }, visit, hosp,
                                      runKey("PF", i));
                       // The reversal is entered as C with -610 against a payment entered as D
                       // with 610. A false result means no payment was given back, and the run
                       // fails instead of being timed.
                       if (!orders::cancelFundPayment(d, {visit, hosp, "C1X", "C", "XR", "XE000001", "-610", "E1001"}))
                           throw std::runtime_error("no payment was given back");
                   },
                   [](Native& n, int i) {
                       const QString visit = runKey("NPV", i), seq = runKey("NPF", i);
                       payFromTheFund([&](const QString& sql, const QVariantList& v) { n.run(sql, v); }, visit,
                                      runKey("NPH", i), seq);
                       n.beginWrite();
                       // The visit narrows the search to this run's single payment, and a payment
                       // already given back is left out.
                       n.run("SELECT PaymentID, Amount, SeqNum FROM BILLING..tbPDAFPayment WHERE IdNum = ?"
                             " AND RefNum = 'C1X' AND RevenueID = 'XR' AND ItemID = 'XE000001' AND CancelledAt IS NULL"
                             " ORDER BY PaymentID",
                             {visit});
                       n.run("UPDATE BILLING..tbPDAFPayment SET CancelledAt = '2026-12-12 10:00:00', CancelledBy ="
                             " 'E1001' WHERE IdNum = ? AND CancelledAt IS NULL",
                             {visit});
                       // Adds the payment back to its own allocation: 4390 and 610 make 5000. It
                       // shares the transaction with the mark on the payment, so neither is kept
                       // without the other.
                       n.run("UPDATE BILLING..tbPDAFAllocation SET FundBalance = FundBalance + 610 WHERE SeqNum = ?",
                             {seq});
                       n.commit();
                   }});
    return ops;
}

} // namespace

Topic cancelTopic()
{
    return {QStringLiteral("cancel"), fill, 1, operations()};
}

} // namespace talvir::bench
