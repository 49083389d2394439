/*
 * Looks up admitted patients, prices in-patient radiology exams, exchanges clinical history,
 * prints the cost-centre slip and carries out the file-number and ward-request steps of the entry
 * forms. Pricing comes in two halves: inPatientFacts describes the admission, readInPatientExam
 * the exam, and priceInPatientExam joins them. For a slip, costCenterSlipValues builds a map of
 * values that showCostCenterSlip lays over the report's parameters. What the functions share lies
 * in the session and the database, so the current section and user must be set first. Saving a
 * file number and revoking a ward request show their own failures and tell the caller by the
 * result.
 */
#include "requests/inpatient.h"
#include "common/civilstatus.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/clsloadexam.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "requests/inpatientsave.h"
#include "requests/outpatient.h"
#include "suite/currentuser.h"
#include "suite/picklist.h"
#include "platform/ui/screens.h"
#include "requests/decimal.h"
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>

namespace talvir::requests {

namespace {

// One procedure serves both look-ups below: its first parameter picks the kind of search, and
// billedAdmission passes "3".
constexpr QLatin1String kSearch("RADIOLOGY..spRadio_SearchAdmittedPatients");
constexpr QLatin1String kSetup("Radiology..Sp_RadioSetup");
// Takes "1" first to store the typed texts and "0" to read the history back, with the same three
// values after it either way.
constexpr QLatin1String kBriefHistory("RADIOLOGY..Radio_BriefHistory");
constexpr QLatin1String kWardReason("SELECT COALESCE(Reason, '') AS Reason FROM STATION..tbNurseCommunicationFile"
                                    " WHERE RequestNum = ? ORDER BY CommID");

// Both look-ups build their patient here, so a picked and a billed admission fill the form alike.
// `today` is the caller's to give, and both pass the server's date, so a workstation's wrong clock
// cannot change an age.
AdmittedPatient patientOf(const db::Row& r, const QDate& today)
{
    AdmittedPatient p;
    p.IdNum = r.text(QStringLiteral("IdNum"));
    p.HospNum = r.text(QStringLiteral("HospNum"));
    p.LastName = r.text(QStringLiteral("LastName"));
    p.FirstName = r.text(QStringLiteral("FirstName"));
    p.MiddleName = r.text(QStringLiteral("MiddleName"));
    p.RoomID = r.text(QStringLiteral("RoomID"));
    // Dates the admission system wrote, read by the one reader; one it
    // cannot read is shown as written (a billing date so shown is judged
    // closed).
    p.AdmDate = r.dateText(QStringLiteral("AdmDate"));
    const QDate birth = r.dateTime(QStringLiteral("BirthDate")).date();
    p.BirthDate = r.dateText(QStringLiteral("BirthDate"));
    // Counts full years, less one while this year's birthday is still ahead. The day is cut to the
    // month's length because 29 February is no valid date in most years: born 29 February 2000,
    // the patient turns 23 on 28 February 2023 and is 22 the day before. An unreadable birth date
    // leaves Age empty.
    if (birth.isValid()) {
        int years = today.year() - birth.year();
        if (QDate(today.year(), birth.month(),
                  std::min(birth.day(), QDate(today.year(), birth.month(), 1).daysInMonth())) > today)
            --years;
        // A birth date later than today would count below zero; it shows as 0.
        p.Age = QString::number(std::max(0, years));
    }
    p.Sex = r.text(QStringLiteral("Sex"));
    p.CivilStatus = r.text(QStringLiteral("CivilStatus"));
    p.HouseStreet = r.text(QStringLiteral("HouseStreet"));
    p.Barangay = r.text(QStringLiteral("Barangay"));
    p.Town = r.text(QStringLiteral("Town"));
    p.Province = r.text(QStringLiteral("Province"));
    p.RoomClassID = r.text(QStringLiteral("RoomClassID"));
    p.AttendingDrID = r.text(QStringLiteral("AttendingDrID"));
    const QString last = r.text(QStringLiteral("DrLastName")), first = r.text(QStringLiteral("DrFirstName"));
    // The last name decides: without it the doctor's name stays empty, even if a first name came,
    // so that no line starts with a bare comma.
    p.AttendingDr = last.isEmpty() ? QString() : last + QStringLiteral(", ") + first;
    p.AccountNum = r.text(QStringLiteral("AccountNum"));
    p.company = r.text(QStringLiteral("company"));
    p.BillingDate = r.dateText(QStringLiteral("BillingDate"));
    p.OkeyCT = r.flag(QStringLiteral("OkeyCT"));
    p.OkeyXRay = r.flag(QStringLiteral("OkeyXRay"));
    p.OkeyUltra = r.flag(QStringLiteral("OkeyUltra"));
    return p;
}

} // namespace

std::optional<AdmittedPatient> findAdmittedPatient(const QString& typed)
{
    db::Database& d = userDb();
    const suite::SearchResult found = suite::findRecord(d,
                                                        {kSearch,
                                                         {},
                                                         QStringLiteral("1"),
                                                         QStringLiteral("2"),
                                                         QStringLiteral("0"),
                                                         QStringLiteral("Admitted Patients")},
                                                        typed.trimmed(), true);
    // Any outcome but Found ends here alike; the caller learns only that there is no patient to
    // fill in.
    if (found.outcome != suite::SearchOutcome::Found)
        return std::nullopt;
    return patientOf(found.row, d.serverNow().date());
}

std::optional<AdmittedPatient> billedAdmission(const QString& admissionNum)
{
    db::Database& d = userDb();
    const db::Result r = d.call(kSearch, {QStringLiteral("3"), admissionNum.trimmed()});
    // Exactly one row is accepted. Several rows would leave it open which admission takes the
    // charges, so they count as none.
    if (r.size() != 1)
        return std::nullopt;
    return patientOf(r.first(), d.serverNow().date());
}

QString civilStatusText(const QString& code)
{
    // The index is optional and is tested for presence, not for its value, so that index 0 still
    // gets its caption.
    const auto index = civilStatusIndex(code);
    return index ? civilStatusCaption(*index) : QString();
}

// Collects the facts once per admission, so that several exams can be priced from one result. Each
// fact is a look-up of its own, and the outcome holds only for the session's section and switches
// at the time of the call; after a change of section or room class it must be built again.
pricing::PricingFacts inPatientFacts(const QString& admissionNum, const QString& roomClass, const Session& s)
{
    const QString adm = admissionNum.trimmed();
    pricing::PricingFacts f;
    f.sectionCode = s.gSectionCode;
    f.roomClass = roomClass.trimmed().toUpper();
    // A section without a setup row is priced in company mode "3" with a markup of zero, rather
    // than refused.
    const db::Result setup = userDb().call(kSetup, {QStringLiteral("1"), s.gSectionRevenueId});
    f.companyMode = setup.empty() ? QStringLiteral("3") : setup.first().text(QStringLiteral("company")).trimmed();
    f.companyMarkupPercent =
        setup.empty() ? pricing::Decimal() : pricing::valueOfText(setup.first().text(QStringLiteral("CompanyMarkup")));
    // The factor hangs on the account, so the admission's account number is looked up first. Where
    // no factor is kept, 1.0 stands in, which leaves a rate it multiplies as it was.
    const auto factor = StoredProcs::GetInternationalRateFactor(StoredProcs::GetAccountNum(adm));
    f.internationalFactor = pricing::Decimal::fromDouble(factor.value_or(1.0));
    f.icuStation = StoredProcs::IsIcuStationPatient(admissionNum);
    f.hmoClass = StoredProcs::GetHmoClass(adm);
    f.velmora = StoredProcs::IsVelmoraPatient(adm);
    f.erPatient = StoredProcs::IsERPatient(adm);
    f.allowIcuRate = s.gAllowICURate;
    f.velmoraIn = s.gVelmoraIn;
    f.erIn = s.gERIn;
    return f;
}

// Starts from the shared exam row and then replaces what differs for in-patients: the class and
// the ICU rate. An unknown code ends before either is read.
std::optional<InPatientExam> readInPatientExam(const QString& code, const Session& s)
{
    // The same master row as out-patient entry reads.
    const auto read = readOutPatientExam(code, s.gSectionRevenueId);
    if (!read)
        return std::nullopt;
    // The members are filled by position, and the first three are all strings: a new order in
    // InPatientExam would still compile and swap them silently.
    InPatientExam e{read->code, read->name, read->classification, read->rates};
    // Only CT scan, X-ray and ultrasound exams carry a class of their own.
    if (!(s.gSectionCode == u"CTSCAN" || s.gSectionCode == u"XRAY" || s.gSectionCode == u"ULTRA"))
        e.classification = QStringLiteral("A");
    // The ICU rate to the cent before the international factor multiplies it.
    e.rates.icu = Money::fromDouble(StoredProcs::GetExamIcuRate(code, QStringLiteral("ICURate")));
    // The flag travels beside the rates. priceInPatientExam hands on the rates alone, so a caller
    // that must respect a fixed rate has to look at the flag itself.
    e.fixedRate = gLoadExam().ISExamFixRate(s.gSectionRevenueId, code);
    return e;
}

// The in-patient policy is what sets this price apart. The facts should come from inPatientFacts
// for the same admission and section as the exam.
Money priceInPatientExam(const InPatientExam& exam, const pricing::PricingFacts& facts)
{
    return pricing::priceExam(exam.rates, facts, pricing::inPatientPricePolicy());
}

// Stores before it reads, so the history handed back already reflects what the clerk typed.
// Swapping the two calls would return the texts from before this entry.
ClinicalHistory exchangeBriefHistory(const QString& admissionNum, const QString& typedReason,
                                     const QString& typedSurgical, const QString& wardRequestNum)
{
    db::Database& d = userDb();
    const QVariantList values{admissionNum, typedReason.trimmed(), typedSurgical.trimmed()};
    // The comparison is exact, so the caller must pass "CASH" in capitals and without blanks for
    // the store to be skipped; the read still runs.
    if (admissionNum != u"CASH")
        d.call(kBriefHistory, QVariantList{QStringLiteral("1")} + values);
    const QString wardReason = wardRequestReason(wardRequestNum);
    ClinicalHistory h;
    const db::Result brief = d.call(kBriefHistory, QVariantList{QStringLiteral("0")} + values);
    // Without a history row the result stays empty with `found` false, and even a ward reason read
    // above is not handed on.
    if (brief.empty())
        return h;
    h.found = true;
    h.diagnosis = brief.first().text(QStringLiteral("AdmDiagnosis"));
    // With nothing typed, a ward reason "cough" wins over a stored "fracture". With "fall" typed,
    // the text read back is used, and the ward's reason steps in only if that text is blank.
    const QString reason = brief.first().text(QStringLiteral("ImagingReason"));
    // Nothing typed: the ward's reason for this request, not the admission's
    // stored one, which an earlier request left.
    if (typedReason.trimmed().isEmpty() && !wardReason.trimmed().isEmpty())
        h.reason = wardReason;
    else
        h.reason = reason.trimmed().isEmpty() ? wardReason : reason;
    h.surgical = brief.first().text(QStringLiteral("SurgicalReason"));
    return h;
}

QString costCenterTitle(const QString& sectionCode)
{
    static const std::pair<const char*, const char*> titles[] = {
        {"XRAY", "X-RAY COST CENTER SLIP"},        {"CTSCAN", "CT SCAN COST CENTER SLIP"},
        {"ULTRA", "ULTRASOUND COST CENTER SLIP"},  {"MRI", "MRI COST CENTER SLIP"},
        {"MAMMO", "MAMMOGRAPHY COST CENTER SLIP"}, {"OBULTRA", "OB ULTRASOUND COST CENTER SLIP"},
        {"NUCLEAR", "NUCLEAR COST CENTER SLIP"}};
    // The code must match exactly, capitals included; the first match ends the search.
    for (const auto& [code, title] : titles)
        if (sectionCode == QLatin1String(code))
            return QLatin1String(title);
    return {};
}

QString costCenterTitle(const QString& sectionCode, bool admitted)
{
    if (!admitted && sectionCode == u"XRAY")
        return QStringLiteral("RADIOLOGY COST CENTER SLIP");
    return costCenterTitle(sectionCode);
}

// The keys are in capitals because showCostCenterSlip looks them up by the parameter's name in
// capitals. A key in small letters would never be found, and its parameter would stay unfilled.
QVariantMap costCenterSlipValues(const CostCenterSlipPaper& p)
{
    const Session& s = session();
    // An account of blanks counts as none; any other is printed untrimmed, as it was given.
    const QString account = p.account.trimmed().isEmpty() ? p.hospNum.trimmed() : p.account;
    // The slip number goes in twice, as the printed COSTCENTERNUM and as "@REFNUM". The visit does
    // too, but trimmed for "@IDNUM" and as the paper shows it for ADMNO.
    return {
        {QStringLiteral("TITLE"), costCenterTitle(s.gSectionCode, p.admitted)},
        {QStringLiteral("PATIENT"), p.lastName + QStringLiteral(", ") + p.firstName + u' ' + p.middleName},
        {QStringLiteral("COMPANY"), account},
        {QStringLiteral("ADMNO"), p.visit},
        {QStringLiteral("ISSUER"), p.issuer},
        {QStringLiteral("REMARKS"), QString()},
        {QStringLiteral("USERID"), p.userId},
        {QStringLiteral("CHARGEDATE"), p.chargeDate},
        {QStringLiteral("HOSPITAL"), s.gHospitalName},
        {QStringLiteral("HOSPITALTITLE"), s.gHospitalTitle},
        {QStringLiteral("ADDRESS"), s.gHospitalAddress},
        {QStringLiteral("TIN"), hospitalTaxLine()},
        {QStringLiteral("HOSPNUM"), p.hospNum},
        {QStringLiteral("ROOMNUM"), p.room},
        {QStringLiteral("DOCTOR"), p.doctor},
        {QStringLiteral("REQUESTINGNURSE"), p.requestingNurse},
        {QStringLiteral("AGE"), p.age},
        {QStringLiteral("COSTCENTERNUM"), p.slip},
        {QStringLiteral("REMARKSTITLE"), p.nursingRequest ? QStringLiteral("Remarks") : QString()},
        {QStringLiteral("@REFNUM"), p.slip},
        {QStringLiteral("@IDNUM"), p.visit.trimmed()},
        {QStringLiteral("@REVENUEID"), s.gSectionRevenueId},
    };
}

QString hospitalTaxLine()
{
    return QStringLiteral("VAT REG. TIN 000-123-456-000");
}

bool printsCostCenterSlip(const Session& s)
{
    return s.gClientForm && s.gSiteCode == u"ZELKAN";
}

// The report must be opened first, since gReport is used only once OpenReport has succeeded, then
// filled, then shown.
void showCostCenterSlip(const QString& slip, const QVariantMap& values)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/ChargeSlip.rpt");
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"), {}))
        return;
    reports::Report& report = *ModFunc::gReport;
    // A reprint's foot names the user who prints it again; the issuer is
    // the caller's, as the paper's rows keep him.
    QVariantMap all = values;
    const Session& s = session();
    // Replaces any PRINTEDBY the caller put in the map; with no current user the name is empty.
    all.insert(QStringLiteral("PRINTEDBY"), s.gCurrentUser ? s.gCurrentUser->employeename() : QString());
    // The report's own parameters lead the loop. One with no value in the map is left as it was
    // opened, and a value the report has no parameter for is passed over, so the map may hold more
    // than a layout uses.
    for (int i = 0; i < report.parameterCount(); ++i) {
        const auto v = all.constFind(report.parameter(i).name.toUpper());
        if (v != all.cend())
            report.setParameterValue(i, *v);
    }
    ModFunc::ShowReport(false, QStringLiteral("Charge Slip ") + slip, false, QString(), QString(), QString());
}

// Two results look alike but differ: an empty string is a successful answer, while nullopt means
// the read threw and the user has seen the error.
std::optional<QString> proposeFileNumber()
{
    try {
        return StoredProcs::ProposedFileNumber(userDb(), session().gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("A new file number could not be proposed."), e);
        return std::nullopt;
    }
}

// The caller must show the number returned, not the one in the box. For a proposal,
// storeFileNumber ignores the box: it returns the number the patient already holds, or draws
// afresh. If 105 was proposed but taken meanwhile, the patient may get 106.
std::optional<QString> saveFileNumberBox(int screenRight, const QString& fileSection, const QString& number,
                                         bool proposed, const FilePatient& patient)
{
    // A blank box holds no number: stored, it would be an empty one.
    if (number.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("No file number found!"));
        return std::nullopt;
    }
    QString stored;
    try {
        db::Database& d = userDb();
        db::Transaction tx(d);
        stored = storeFileNumber(d, screenRight, fileSection, session().gSectionRevenueId, number, proposed, patient);
        // The success message waits until after the commit, so a commit that throws ends in the
        // error branch and never claims a saved number.
        tx.commit();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file number was not saved."), e);
        return std::nullopt;
    }
    ui::MsgBox(QStringLiteral("File Number Saved!"));
    return stored;
}

bool revokeWardRequestLine(QWidget* screen, const QString& itemCode, const QString& idNum)
{
    const auto& s = session();
    // The password is asked only of a user without right 15, as the second test is skipped once
    // the first holds.
    if (!ModFunc::HoldsRight(15) && !ModFunc::AskAdministratorPassword(screen))
        return false;
    // Only a clear Yes goes on; any other answer leaves the request pending.
    if (ui::MsgBox(QStringLiteral("Do you want to cancel request?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Warning"), ui::Answer::No) != ui::Answer::Yes)
        return false;
    const QString code = itemCode.trimmed();
    try {
        // The approver's code is used only when gLoginID is set and the code is not empty;
        // otherwise the revocation stands under the user's own.
        revokeWardRequest(s.gSectionRevenueId, code, idNum,
                          s.gLoginID && !s.gApproverCode.isEmpty() ? s.gApproverCode : s.gUserCode);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The ward request could not be cancelled."), e);
        return false;
    }
    // Reached only after the revocation went through, so a failed one leaves no entry. The log
    // names the user at the screen, even where an approver's code was used above.
    gFunction().Update_LogFile(s.gUserCode,
                               QStringLiteral("Revoke Ward Request %1 IDNUM:%2; ").arg(code, idNum.trimmed()));
    return true;
}

void showDepartmentCodes(const std::array<QLabel*, 10>& labels, const QString& sectionRevenueId)
{
    const QStringList codes = departmentCodes(sectionRevenueId);
    // Every label is set on each call, so codes of a section shown before do not linger: with
    // three codes, the first three labels show them and the other seven are hidden and emptied.
    // All ten pointers must be valid.
    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setVisible(qsizetype(i) < codes.size());
        labels[i]->setText(qsizetype(i) < codes.size() ? codes[qsizetype(i)] : QString());
    }
}

std::optional<std::array<QString, 8>> askLineFilms(const std::array<QString, 8>& counts, QWidget* owner)
{
    ui::ScreenCall call;
    call.owner = owner;
    // The field names run from Film1 to Film8 for indexes 0 to 7. The same name hands a count over
    // and reads it back, so both loops must build it alike.
    for (size_t i = 0; i < counts.size(); ++i) {
        const QString name = QStringLiteral("Film%1").arg(i + 1);
        call.handOver.insert(name, pricing::valueOfText(counts[i]).toDouble());
        call.readBack << name;
    }
    ui::openScreen(QStringLiteral("frmFilms"), call);
    if (call.result != QDialog::Accepted) // Cancel drops what was typed
        return std::nullopt;
    std::array<QString, 8> films;
    // Each count comes back as the text of a whole number; a field missing from the reply becomes
    // "0", not an empty text.
    for (size_t i = 0; i < films.size(); ++i)
        films[i] = QString::number(call.reply.value(QStringLiteral("Film%1").arg(i + 1)).toInt());
    return films;
}

QString requestingNurseName(const QString& employeeId)
{
    if (employeeId.isEmpty())
        return {};
    const db::Result r = userDb().query(QStringLiteral("SELECT LastName, FirstName, MiddleName FROM"
                                                       " PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?"),
                                        {employeeId});
    if (r.empty())
        return employeeId;
    // The trim removes the blank left behind the first name when there is no middle name.
    const db::Row& e = r.first();
    return (e.text(QStringLiteral("LastName")) + QStringLiteral(", ") + e.text(QStringLiteral("FirstName")) + u' ' +
            e.text(QStringLiteral("MiddleName")))
        .trimmed();
}

QString wardRequestReason(const QString& requestNum)
{
    // A typed entry has no ward request, so a blank number is answered without a query.
    if (requestNum.trimmed().isEmpty())
        return {};
    const db::Result r = userDb().query(kWardReason, {requestNum.trimmed()});
    // Several rows may carry one request number; ordering by CommID makes the lowest one speak for
    // the request each time.
    return r.empty() ? QString() : r.first().text(QStringLiteral("Reason"));
}

std::optional<WardRequestMarks> wardRequestMarks(const QString& requestNum)
{
    const db::Result r = userDb().query(
        QStringLiteral("SELECT Stat, StationID, COALESCE(Remarks, '') AS Remarks FROM STATION..tbNurseCommunicationFile"
                       " WHERE RequestNum = ? ORDER BY CommID"),
        {requestNum});
    if (r.empty())
        return std::nullopt;
    // Filled by position from three strings, so this order must follow the fields of
    // WardRequestMarks. The first row by CommID is taken, as for the reason.
    return WardRequestMarks{r.first().text(QStringLiteral("Stat")), r.first().text(QStringLiteral("StationID")),
                            r.first().text(QStringLiteral("Remarks"))};
}

} // namespace talvir::requests
