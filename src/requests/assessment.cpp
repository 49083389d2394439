#include "requests/assessment.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "platform/reports/report.h"
#include <QCoreApplication>
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "requests/chargeaccount.h"
#include "requests/decimal.h"
#include "requests/pricing.h"
#include "requests/receivablesave.h"
#include "suite/currentuser.h"
#include <algorithm>

namespace talvir::requests {

namespace {

constexpr QLatin1String kAssessmentEntry("RADIOLOGY..spRadio_AssessmentEntry");
constexpr QLatin1String kAssessmentStatus("RADIOLOGY..spRadio_AssessmentStatusNew");
constexpr QLatin1String kAssessRevoke("RADIOLOGY..spAssess_Revoke");
constexpr QLatin1String kAssessmentReprint("Radiology.dbo.spRadio_AssessmentReprint");
constexpr QLatin1String kSectionStatus("RADIOLOGY..spRadiology_AssessmentStatus");
constexpr QLatin1String kCashCommunication("spGlobal_CashCommunication");
constexpr QLatin1String kClinicalSummary("laboratory..Lab_reprint_forPHIC");
constexpr QLatin1String kAdmissionRoom("Cardio.dbo.Cardio_GetRoomClass");
constexpr QLatin1String kDefaultFilm("SELECT RevenueID, FilmCode FROM RADIOLOGY..tbInvDefaultFilm"
                                     " WHERE ItemID = ? AND DepartmentID = ? LIMIT 1");
constexpr QLatin1String kDrawAssessment("UPDATE BILLING..tbAssessmentNum SET AssessmentNum = AssessmentNum + 1"
                                        " WHERE CounterKey = 1 RETURNING AssessmentNum - 1 AS Issued");
constexpr QLatin1String kNumberTaken("SELECT 1 FROM BILLING..tbCashAssessment WHERE refnum = ? LIMIT 1");
// What the slip of an assessment shows besides its lines, as its first line
// keeps it.
constexpr QLatin1String kSlipOf("SELECT PatientName, HospNum, IdNum, DoctorName, UserID, IssuerName, RoomID, Age,"
                                " Portable, AssessDate FROM BILLING..tbCashAssessment WHERE refnum = ?"
                                " ORDER BY TransNum LIMIT 1");
constexpr QLatin1String kVisitOf("SELECT IdNum FROM BILLING..tbCashAssessment WHERE refnum = ? LIMIT 1");
constexpr QLatin1String kLinesOf("SELECT COALESCE(ORNumber, '') AS ORNumber, RecordStatus"
                                 " FROM BILLING..tbCashAssessment WHERE refnum = ?");

// The file number as both of the assessment's roads store it, in the
// caller's transaction: drawn from the series of the section of the clerk's
// section code, the cash prefix before a drawn one.
StoredFileNumber storeCashFileNumber(db::Database& d, const Session& s, const QString& key, const QString& number,
                                     bool proposed, const FilePatient& patient)
{
    const SectionInfo* sec = sectionByCode(s.gSectionCode);
    return storePatientsFileNumber(d, kAssessmentRight, key, sec ? s.*sec->revenueId : s.gSectionRevenueId, number,
                                   proposed, patient, s.gCashFileNum);
}

bool hasCode(const AssessmentLine& l)
{
    return !l.code.trimmed().isEmpty();
}

QString nameOf(const AssessmentLine& l)
{
    return l.particular.trimmed().isEmpty() ? l.code.trimmed() : l.particular.trimmed();
}

// A line's amount that no charge holds, in the words every form's check says
// it (outOfRangeAmount): asked by the check and again by the save.
std::optional<QString> amountRefusal(const AssessmentLine& l)
{
    if (!hasCode(l))
        return std::nullopt;
    EntryLine judged;
    judged.row = l.row;
    judged.code = l.code;
    judged.exam = nameOf(l);
    return outOfRangeAmount(l.amount, QStringLiteral("amount"), judged);
}

// A line other than a doctor's fee whose amount is empty or 0.00, which
// would be stored as a charge of nothing: refused by the check and again by
// the save, whoever calls it. A free supply of a section that charges no
// supplies is charged nothing by right.
bool chargesNothing(const AssessmentLine& l, const Session& s)
{
    if (!hasCode(l) || isDoctorFeeCode(l.dept))
        return false;
    const bool freeSupply = s.gSupplyNoPrice && !l.location.trimmed().isEmpty();
    return !freeSupply && pricing::valueOfText(l.amount).toMoney().isZero();
}

} // namespace

QString AssessmentEntry::patientName() const
{
    return lastName.trimmed() + QStringLiteral(", ") + firstName.trimmed() + u' ' + middleName.trimmed();
}

std::optional<AssessmentRefusal> checkAssessment(const AssessmentEntry& e, const Session& s)
{
    using K = AssessmentRefusal::Kind;
    if (std::none_of(e.lines.begin(), e.lines.end(), hasCode))
        return AssessmentRefusal{K::NoEntries, 0, QStringLiteral("There are no entries to be saved.")};
    if (e.patientName().trimmed() == u",")
        return AssessmentRefusal{K::NoName, 0, QStringLiteral("Please enter the patient's lastname.")};
    const QString doctor = e.doctorId.trimmed();
    if (doctor.isEmpty())
        return AssessmentRefusal{K::NoDoctor, 0, QStringLiteral("Please enter patient's requesting doctor")};
    // "0" with a name is a doctor typed by name; any other code must be on
    // file, "0" without a name too.
    if (!(doctor == u"0" && !e.doctorName.trimmed().isEmpty()) && !ModFunc::IsValidDoctor(doctor))
        return AssessmentRefusal{
            K::UnknownDoctor, 0,
            doctor == u"0" ? QStringLiteral("Please enter patient's requesting doctor")
                           : QStringLiteral("The requesting doctor's code %1 is not on file. Enter the doctor again.")
                                 .arg(doctor)};
    // The lines so far, whose total must hold as each holds alone.
    std::vector<std::pair<int, QStringList>> amounts;
    for (const AssessmentLine& l : e.lines) {
        if (!hasCode(l))
            continue;
        if (const auto wrong = amountRefusal(l))
            return AssessmentRefusal{K::Amount, l.row, *wrong};
        amounts.push_back({l.row, {l.amount}});
        if (const auto beyond = totalBeyondACharge(amounts, QStringLiteral("assessment")))
            return AssessmentRefusal{K::Amount, beyond->row, beyond->message};
        const bool fee = isDoctorFeeCode(l.dept);
        const auto q = pricing::storedQuantity(l.quantity);
        if (fee) {
            if (!ModFunc::IsValidDoctor(l.code.trimmed()))
                return AssessmentRefusal{K::NotADoctor, l.row, notADoctorMessage(l.row, l.dept, l.code)};
            if (!l.quantity.trimmed().isEmpty() && !q)
                return AssessmentRefusal{K::Quantity, l.row,
                                         QStringLiteral("The quantity of %1 (line %2) must be a whole number.")
                                             .arg(nameOf(l))
                                             .arg(l.row)};
            continue;
        }
        if (!q || *q == 0)
            return AssessmentRefusal{
                K::Quantity, l.row,
                q ? QStringLiteral("Please enter the quantity for the exam %1.").arg(l.particular)
                  : QStringLiteral("The quantity of %1 (line %2) must be a whole number from 1 to 32767.")
                        .arg(nameOf(l))
                        .arg(l.row)};
        // A line that costs nothing is refused for its price, never for its
        // quantity.
        if (chargesNothing(l, s))
            return AssessmentRefusal{K::ZeroAmount, l.row, zeroAmountMessage(nameOf(l))};
    }
    return std::nullopt;
}

std::vector<const SectionInfo*> assessmentSections(const AssessmentEntry& e, const Session& s)
{
    const SectionInfo* current = sectionByRevenueId(s, s.gSectionRevenueId);
    std::vector<const SectionInfo*> out;
    for (const AssessmentLine& l : e.lines) {
        if (s.gUnifiedSections)
            if (const SectionInfo* sec = sectionByRevenueId(s, l.dept))
                current = sec;
        out.push_back(current);
    }
    return out;
}

QString drawAssessmentNumber(db::Database& d, const QString& revenueId)
{
    // Drawn alone, the draw is a save of its own, the counter's row taken first.
    if (d.transactionDepth() == 0) {
        db::Transaction tx(d, db::Writers::Rows, db::Failures::FailTheSave,
                           cashierCounterFirst(d, QStringLiteral("the save waits"), QStringLiteral("Save again")));
        const QString number = drawAssessmentNumber(d, revenueId);
        tx.commit();
        return number;
    }
    // A number typed into the cashier's file by another system may lie
    // ahead: its counter value is passed over, and stays spent. The save
    // holds the counter's row from its start (cashierCounterFirst).
    for (;;) {
        const db::Result r = d.draw(kDrawAssessment, QVariantList{});
        if (r.size() != 1)
            throw db::DbError(QStringLiteral("The assessment counter BILLING..tbAssessmentNum has no row."));
        const QString number = revenueId.trimmed() + QString::number(r.first().toLongLong(QStringLiteral("Issued")));
        if (d.query(kNumberTaken, {number}).empty())
            return number;
    }
}

SaveOutcome saveAssessment(db::Database& d, const AssessmentEntry& e, const Session& s)
{
    if (!sectionByRevenueId(s, s.gSectionRevenueId))
        throw db::DbError(QStringLiteral("No section is chosen: the assessment has no section to be numbered in."));
    // The form refused it before; whoever calls, a line is never charged
    // nothing, nor an amount no charge holds (in the check's words), and
    // nothing is written.
    for (const AssessmentLine& l : e.lines) {
        if (const auto wrong = amountRefusal(l))
            throw db::RefusalError(*wrong);
        if (chargesNothing(l, s))
            throw db::RefusalError(zeroAmountMessage(nameOf(l)));
    }
    const std::vector<const SectionInfo*> sectionOfLine = assessmentSections(e, s);
    const QString user = businessLogUser(LogUser::Approver);
    const QString name = e.patientName();
    const QString adm = e.idNum.trimmed();
    const QString hosp = e.hospNum.trimmed();
    // The slip's saver: the user logged in, as the slip printed with the save names him.
    const QString issuer = s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();

    SaveOutcome out;
    // The cashier side draws its memo numbers from the row the assessment
    // draws its numbers from: the row is taken before the department's
    // writer lock, so that while the cashier side holds it the save waits
    // holding nothing another save needs, told so, and begins again.
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::FailTheSave,
                       cashierCounterFirst(d, QStringLiteral("the save waits"), QStringLiteral("Save again")));
    // One time for every line of the save, and the room the slip names.
    const QDateTime at = d.serverNow();
    const QString room = slipRoom(d, adm);
    auto numberOf = [&](const SectionInfo* sec) {
        for (const SavedSlip& saved : out.slips)
            if (saved.section == sec)
                return saved.slip;
        const QString number = drawAssessmentNumber(d, s.*sec->revenueId);
        out.slips.push_back({sec, number});
        return number;
    };
    // The clerk's section takes its number first, whatever line comes first;
    // a section without a line of the assessment takes none.
    const SectionInfo* const home = sectionByRevenueId(s, s.gSectionRevenueId);
    for (size_t i = 0; i < e.lines.size(); ++i)
        if (hasCode(e.lines[i]) && sectionOfLine[i] == home) {
            numberOf(home);
            break;
        }
    for (size_t i = 0; i < e.lines.size(); ++i) {
        const AssessmentLine& l = e.lines[i];
        if (!hasCode(l))
            continue;
        const SectionInfo* sec = sectionOfLine[i];
        const QString sectionId = s.*sec->revenueId;
        const QString number = numberOf(sec);
        const QString amount = pricing::amountText(pricing::valueOfText(l.amount));
        const QString quantity = l.quantity.trimmed().isEmpty() ? QStringLiteral("0") : l.quantity.trimmed();
        const bool xray = QLatin1String(sec->code) == QLatin1String("XRAY");
        QVariantList v{QLatin1String(sec->number), name,   at,     l.dept.trimmed(), l.code.trimmed(), quantity,
                       amount,                     user,   number, adm,              hosp,             e.doctorId,
                       e.doctorName,               sectionId};
        for (const QString& f : l.films)
            v << (xray ? f.trimmed() : QString());
        v << e.reason.trimmed() << e.surgical.trimmed() << e.remarks << l.particular.trimmed() << issuer << room
          << e.age.trimmed() << (e.portable ? QStringLiteral("1") : QString());
        d.call(kAssessmentEntry, v);
        // The one reader's values of a quantity and an amount the check took.
        if (s.gSupplyNoPrice && !l.location.trimmed().isEmpty())
            ModFunc::AppendDrugStockCard(QStringLiteral("PH"), e.hospNum, e.idNum, l.code.trimmed(), number,
                                         pricing::valueOfText(quantity).toDouble(),
                                         pricing::valueOfText(amount).toDouble(), QString(), l.location.trimmed(),
                                         QString());
        out.lastSlip = number;
        out.lastSectionRevenue = sectionId;
    }
    // The number shown as the patient's is held from now on: a proposal is
    // drawn here, so that no other form gives it to another patient, unless
    // the patient was given a number elsewhere meanwhile, which he keeps.
    if (!e.fileNumber.trimmed().isEmpty()) {
        const StoredFileNumber stored = storeCashFileNumber(d, s, s.gSectionRevenueId, e.fileNumber,
                                                            e.fileNumberIsNew,
                                                            {e.hospNum, e.lastName, e.firstName, e.middleName});
        out.fileNumber = stored.number;
        out.fileNumberWasHis = stored.alreadyHis;
    }
    writeBusinessLog(d, BusinessAction::AssessmentEntry, LogUser::Approver, {e.hospNum});
    tx.commit();
    return out;
}

void recordIssuedAssessments(Session& s, const SaveOutcome& outcome)
{
    for (const SavedSlip& saved : outcome.slips)
        s.*saved.section->issuedSlip = saved.slip;
}

bool canRevokeAssessment(db::Database& d, const QString& refnum)
{
    const db::Result r = d.query(kLinesOf, {refnum.trimmed()});
    if (r.empty())
        return false;
    for (const db::Row& row : r)
        if (!row.text(QStringLiteral("ORNumber")).trimmed().isEmpty() ||
            row.text(QStringLiteral("RecordStatus")).trimmed() == u"R")
            return false;
    return true;
}

RevokeOutcome revokeAssessment(db::Database& d, const QString& transNum, const QString& refnum,
                               const QString& revenueId, const QString& reason, const Session& s)
{
    const QString number = refnum.trimmed();
    // The cashier writes the assessment's lines as it takes the payment:
    // every line of the assessment (the revocation reads them all for a
    // payment) is taken before the department's writer lock, so that while
    // the cashier holds one the revocation waits holding nothing another
    // save needs, and the clerk is told it waits for the cashier. The turn
    // is the patient's visit's, which the visit's other saves take too.
    const db::Result visit = d.query(kVisitOf, {number});
    const QString visitNo = visit.empty() ? number : visit.first().text(QStringLiteral("IdNum")).trimmed();
    const QList<HospitalRows> cashiers{{QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("refnum = ?"),
                                        {number}, QStringLiteral("the cashier's record of assessment %1").arg(number),
                                        QStringLiteral("the cashier")}};
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::FailTheSave,
                       accountRowsFirst(d, {visitNo.isEmpty() ? number : visitNo}, {},
                                        QStringLiteral("the revocation waits"), QStringLiteral("Revoke it again"),
                                        cashiers));
    const db::Result r = d.call(kAssessRevoke, {transNum.trimmed(), number, revenueId.trimmed(),
                                                businessLogUser(LogUser::LoggedIn), reason.trimmed(),
                                                s.gLoginID ? s.gApproverCode : QString()});
    RevokeOutcome outcome = RevokeOutcome::Revoked;
    if (r.empty() || r.first().toLongLong(QStringLiteral("Revoked")) == 0) {
        const db::Result lines = d.query(kLinesOf, {number});
        outcome = RevokeOutcome::NotFound;
        for (const db::Row& row : lines) {
            if (!row.text(QStringLiteral("ORNumber")).trimmed().isEmpty()) {
                outcome = RevokeOutcome::Paid;
                break;
            }
            outcome = RevokeOutcome::AlreadyRevoked;
        }
    }
    tx.commit();
    return outcome;
}

QString revokeRefusal(RevokeOutcome outcome, const QString& refnum)
{
    switch (outcome) {
    case RevokeOutcome::Paid:
        return QStringLiteral("Assessment %1 has been paid at the cashier: it cannot be revoked.").arg(refnum);
    case RevokeOutcome::AlreadyRevoked:
        return QStringLiteral("Assessment %1 is already revoked.").arg(refnum);
    case RevokeOutcome::NotFound:
        return QStringLiteral("Assessment %1 is not on file.").arg(refnum);
    case RevokeOutcome::Revoked:
        break;
    }
    return {};
}

db::Result assessmentStatusList(db::Database& d, const QString& revenueId, const QString& lastName, bool previous,
                                int rowLimit)
{
    return d.call(kAssessmentStatus,
                  {revenueId, lastName, previous ? QStringLiteral("Y") : QStringLiteral("N")}, rowLimit);
}

db::Result assessmentReprintLines(db::Database& d, const QString& refnum)
{
    return d.call(kAssessmentReprint, {refnum.trimmed()});
}

db::Result sectionAssessmentStatus(db::Database& d, const QString& revenueId)
{
    return d.call(kSectionStatus, {revenueId});
}

db::Result cashCommunicationList(db::Database& d, const QString& revenueId, const QString& text)
{
    return d.call(kCashCommunication, {revenueId, text});
}

LineStatus lineStatusOf(const QString& status)
{
    const QString t = status.trimmed();
    if (t.isEmpty())
        return LineStatus::Unpaid;
    if (t == u"1")
        return LineStatus::Paid;
    if (t == u"R")
        return LineStatus::Revoked;
    if (t == u"C")
        return LineStatus::Credited;
    return LineStatus::Other;
}

std::optional<QColor> statusListColour(LineStatus status)
{
    switch (status) {
    case LineStatus::Revoked:
        return QColor(255, 192, 128);
    case LineStatus::Paid:
        return QColor(128, 255, 128);
    case LineStatus::Unpaid:
        return QColor(255, 128, 255);
    case LineStatus::Credited:
        return QColor(128, 192, 255);
    case LineStatus::Other:
        break;
    }
    return std::nullopt;
}

std::optional<QColor> statusWordColour(const QString& word)
{
    const QString w = word.trimmed();
    if (w == u"Unpaid")
        return QColor(255, 0, 0);
    if (w == u"Paid")
        return QColor(0, 0, 255);
    if (w == u"Cancelled")
        return QColor(0, 128, 0);
    return std::nullopt;
}

std::optional<pricing::PricingFacts> assessmentFacts(const QString& idNum, bool outPatient, const Session& s)
{
    const QString adm = idNum.trimmed();
    pricing::PricingFacts f;
    f.sectionCode = s.gSectionCode;
    f.outPatient = outPatient;
    StoredProcs::GetCashBasisSetting(s.gSectionRevenueId); // refreshes gCashBasis
    f.cashBasis = s.gCashBasis;
    f.velmoraCash = s.gVelmoraCash;
    f.erCash = s.gERCash;
    const auto factor = StoredProcs::GetInternationalRateFactor(StoredProcs::GetAccountNum(adm));
    if (!factor)
        return std::nullopt;
    f.internationalFactor = pricing::Decimal::fromDouble(*factor);
    if (!outPatient)
        f.roomClass = gFunctionAlt().GetRoomClass(adm).trimmed().toUpper();
    f.velmora = StoredProcs::IsVelmoraPatient(adm);
    f.erPatient = StoredProcs::IsERPatient(adm);
    return f;
}

std::optional<DefaultFilm> defaultFilmOf(db::Database& d, const QString& examCode, const QString& sectionRevenueId)
{
    if (examCode.trimmed().isEmpty())
        return std::nullopt;
    const db::Result r = d.query(kDefaultFilm, {examCode.trimmed(), sectionRevenueId.trimmed()});
    if (r.empty())
        return std::nullopt;
    return DefaultFilm{r.first().text(QStringLiteral("RevenueID")), r.first().text(QStringLiteral("FilmCode"))};
}

std::optional<ClinicalSummary> clinicalSummaryOf(db::Database& d, const QString& visitNo)
{
    const db::Result r = d.call(kClinicalSummary, {visitNo});
    if (r.empty())
        return std::nullopt;
    return ClinicalSummary{r.first().text(QStringLiteral("ChiefComplaint")), r.first().text(QStringLiteral("AdmDiagnosis"))};
}

QString assessmentSlipTitle(const QString& sectionCode, const QString& number)
{
    static const std::pair<const char*, const char*> titles[] = {
        {"XRAY", "X-RAY ASSESSMENT NO. "},        {"CTSCAN", "CT SCAN ASSESSMENT NO. "},
        {"ULTRA", "ULTRASOUND ASSESSMENT NO. "},  {"MRI", "MRI ASSESSMENT NO. "},
        {"MAMMO", "MAMMOGRAPHY ASSESSMENT NO. "}, {"OBULTRA", "OB ULTRASOUND ASSESSMENT NO. "},
        {"NUCLEAR", "NUCLEAR ASSESSMENT NO. "}};
    for (const auto& [code, title] : titles)
        if (sectionCode == QLatin1String(code))
            return QLatin1String(title) + number;
    return {};
}

namespace {
QString reportPath(const char* file)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/") + QLatin1String(file);
}
} // namespace

QString slipRoom(db::Database& d, const QString& idNum)
{
    if (!isAdmissionNumber(idNum))
        return QStringLiteral("OPD");
    const db::Result r = d.call(kAdmissionRoom, {idNum.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("RoomID")).trimmed();
}

QVariantMap assessmentSlipValues(db::Database& d, const QString& number)
{
    const db::Result r = d.query(kSlipOf, {number.trimmed()});
    if (r.empty())
        return {};
    const db::Row& row = r.first();
    const auto t = [&row](const char* c) { return row.text(QLatin1String(c)).trimmed(); };
    const QString idNum = t("IdNum");
    const bool admitted = isAdmissionNumber(idNum);
    const QDateTime at = row.dateTime(QStringLiteral("AssessDate"));
    // A line saved before the slip's values were kept names no saver, no age
    // and, for an admitted patient, no room: the room he lies in now is not
    // the one he lay in then. A patient in no room is "OPD" whenever saved.
    QString room = t("RoomID");
    if (room.isEmpty() && !admitted)
        room = QStringLiteral("OPD");
    return {{QStringLiteral("PATIENT"), t("PatientName")},
            {QStringLiteral("HOSPNUM"), t("HospNum")},
            {QStringLiteral("ADMNO"), admitted ? idNum : QString()},
            {QStringLiteral("DOCTOR"), t("DoctorName")},
            {QStringLiteral("ISSUER"), t("IssuerName")},
            {QStringLiteral("USERID"), t("UserID")},
            {QStringLiteral("ROOMNUM"), room},
            {QStringLiteral("AGE"), t("Age")},
            {QStringLiteral("REMARKS"), row.toLongLong(QStringLiteral("Portable")) == 1 ? QStringLiteral("PORTABLE")
                                                                                       : QString()},
            {QStringLiteral("CHARGEDATE"), QDateTime(at.date(), QTime(at.time().hour(), at.time().minute()))}};
}

bool printAssessmentSlip(const QString& number, const QVariantMap& values, bool directPrint)
{
    if (!ModFunc::OpenReport(reportPath("AssessSlip.rpt"), QStringLiteral("RADIOLOGY"), {}))
        return false;
    reports::Report& report = *ModFunc::gReport;
    QVariantMap all = values;
    all.insert(QStringLiteral("REFNUM"), number);
    // A reprint's foot names the user who prints it again; the issuer is
    // the caller's, as the paper's rows keep him.
    const Session& s = session();
    all.insert(QStringLiteral("PRINTEDBY"), s.gCurrentUser ? s.gCurrentUser->employeename() : QString());
    for (int i = 0; i < report.parameterCount(); ++i) {
        const auto v = all.constFind(report.parameter(i).name.toUpper());
        if (v != all.cend())
            report.setParameterValue(i, *v);
    }
    ModFunc::ShowReport(false, QStringLiteral("Assessment Slip ") + number, directPrint, QString(), QString(),
                        QString());
    return true;
}

bool printCashRequestForm(const QString& number, const QString& revenueId, bool directPrint, bool reprint)
{
    const Session& s = session();
    if (!ModFunc::OpenReport(reportPath("RadioConsultationChargedCash.rpt"), QStringLiteral("RADIOLOGY"),
                             {number, revenueId, s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle,
                              s.gCurrentUser ? s.gCurrentUser->employeename() : QString(), reprint}))
        return false;
    ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), directPrint, QString(), QString(), QString());
    return true;
}

void showDailyAssessments(const QString& revenueId, const QDate& day)
{
    const Session& s = session();
    if (!ModFunc::OpenReport(reportPath("ReportAssessmentAll.rpt"), QStringLiteral("RADIOLOGY"),
                             {QStringLiteral("A"), QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0)),
                              revenueId, s.gHospitalName, s.gHospitalAddress}))
        return;
    ModFunc::ShowReport(false, QStringLiteral("LIST OF ASSESSMENTS"), false, QString(), QString(), QString());
}

QString proposeAssessmentFileNumber(db::Database& d, const Session& s)
{
    const SectionInfo* sec = sectionByCode(s.gSectionCode);
    const QString proposal = StoredProcs::ProposedFileNumber(d, sec ? s.*sec->revenueId : s.gSectionRevenueId);
    return proposal.isEmpty() ? proposal : s.gCashFileNum.trimmed() + proposal;
}

QString storeAssessmentFileNumber(db::Database& d, const Session& s, const QString& key, const QString& number,
                                  bool proposed, const FilePatient& patient)
{
    db::Transaction tx(d);
    const QString stored = storeCashFileNumber(d, s, key, number, proposed, patient).number;
    tx.commit();
    return stored;
}

} // namespace talvir::requests
