/*
 * Connects the patient dialogs and searches to the rest of the program. registerPatientsScreens
 * hands look-up functions to the patient-search component and to clsFunction, and registers
 * handlers under screen names. A handler reads its inputs from the call's handOver map, sets them
 * on a dialog or search object, runs it and, where there is something to answer, puts the outcome
 * into reply. Most dialogs are shared instances that keep their fields between calls, so inputs
 * have to be set before the dialog is shown and results read right after. The session supplies the
 * section's revenue id and holds the patient-search object.
 */
#include "patients/screens.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "lookups/clsradiosearch.h"
#include "patients/frmlistprevpatients.h"
#include "patients/frmpatientlist.h"
#include "patients/frmpatientlistopd.h"
#include "patients/frmprevious.h"
#include "patients/frmrequestmaster.h"
#include "patients/frmsearchpatient.h"
#include "patients/frmselectexam.h"
#include "patients/patientlookups.h"
#include "patients/requestsearch.h"
#include "platform/db/row.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "suite/components.h"

namespace talvir {

namespace {

// The patient-search component's patient searches: a number first, then
// the registered-patient list over the kind's patients.
bool searchPatients(suite::clsRadioSearch& c, const QString& text, int type, bool viewMode)
{
    // Copied once so that the direct look-up and the list opened later work on the same section.
    const QString revenueId = c.RevenueID;
    session().gPatientListRevenueId = revenueId;
    db::Database& d = userDb();
    // Fills the component's record that belongs to the type: FileNum for file numbers, Inpatient
    // for admissions and Outpatient for the rest. It is used for the typed text and again for the
    // code picked from the list, so both ways fill the record alike.
    const auto find = [&](const QString& code) {
        if (type == suite::clsRadioSearch::kFileNum)
            return patients::findFileNum(d, revenueId, code, c.FileNum);
        return patients::findPatient(d, type, revenueId, code,
                                     type == suite::clsRadioSearch::kInpatient ? c.Inpatient : c.Outpatient);
    };
    if (find(text))
        return true;
    // Without view mode a miss is answered at once and no window opens.
    if (!viewMode)
        return false;
    frmPatientListOPD& list = frmPatientListOPD::instance();
    const patients::RegisteredList kind = patients::registeredListOf(type);
    list.ListCaption = kind.caption;
    list.CurrentCaption = kind.currentCaption;
    list.PatientRecord = text;
    // The list is a shared instance that outlives this call, so the function captures type and
    // section by value and fetches the database anew for each query. Capturing by reference would
    // leave it pointing at locals that are gone.
    list.query = [type, revenueId](bool current, int searchBy, const QString& typed) {
        return patients::registeredPatients(userDb(), type, revenueId, current, searchBy, typed);
    };
    list.showList();
    // A list closed without a choice ends here without another query. After a choice the code must
    // still be found, since the list gives only a code and the look-up is what fills the record.
    return list.Valid && find(list.ResultCode);
}

// The keys are the names callers look up in the reply, and QVariantMap keys are case-sensitive, so
// "company" must stay in lower case.
QVariantMap patientValues(const suite::RadioPatientRecord& p)
{
    return {{QStringLiteral("HospitalNumber"), p.HospitalNumber},
            {QStringLiteral("Idnumber"), p.Idnumber},
            {QStringLiteral("LastName"), p.LastName},
            {QStringLiteral("FirstName"), p.FirstName},
            {QStringLiteral("MiddleName"), p.MiddleName},
            {QStringLiteral("BirthDate"), p.BirthDate},
            {QStringLiteral("Age"), p.Age},
            {QStringLiteral("Sex"), p.Sex},
            {QStringLiteral("CivilStatus"), p.CivilStatus},
            {QStringLiteral("HouseStreet"), p.HouseStreet},
            {QStringLiteral("Barangay"), p.Barangay},
            {QStringLiteral("Town"), p.Town},
            {QStringLiteral("Province"), p.Province},
            {QStringLiteral("AccountNum"), p.AccountNum},
            {QStringLiteral("company"), p.company},
            {QStringLiteral("CompanyClassID"), p.CompanyClassID},
            {QStringLiteral("BillingDate"), p.BillingDate},
            {QStringLiteral("RoomID"), p.RoomID},
            {QStringLiteral("AdmDate"), p.AdmDate},
            {QStringLiteral("RoomClassID"), p.RoomClassID},
            {QStringLiteral("AttendingDrID"), p.AttendingDrID},
            {QStringLiteral("AttendingDr"), p.AttendingDr},
            {QStringLiteral("OkeyCT"), p.OkeyCT},
            {QStringLiteral("OkeyXRay"), p.OkeyXRay},
            {QStringLiteral("OkeyUltra"), p.OkeyUltra}};
}

} // namespace

// Has to run before other code opens one of these screens by name or uses the two look-ups set
// here. The handlers capture nothing; what they share lives in the session and the dialog
// instances.
void registerPatientsScreens()
{
    suite::clsRadioSearch::setPatientSearches(searchPatients, [](suite::clsRadioSearch& c, const QString& fileNum) {
        return patients::findFileNum(userDb(), c.RevenueID, fileNum, c.FileNum);
    });

    // The request search: RevenueID, CancelMode and Criteria handed in; Valid
    // and the requests found (RequestNum, ExamID, Exam, HospNum ...) back.
    ui::registerScreen(QStringLiteral("clsRequestSearch"), [](ui::ScreenCall& c) {
        // A new object for each call, so revenue id, cancel mode and single values do not carry
        // over. The joined request numbers, exam ids and names still go to the session.
        clsRequestSearch search;
        // The session's section stands in only when RevenueID is not handed in at all; an empty
        // value that is handed in is used as it is.
        search.setRevenueID(c.handOver.value(QStringLiteral("RevenueID"), session().gSectionRevenueId).toString());
        search.setCancelMode(c.handOver.value(QStringLiteral("CancelMode")).toBool());
        bool valid = false;
        try {
            // An error is shown to the user and answered as Valid false. If the first query
            // throws, the session's lists still hold the previous search, so a caller must go by
            // Valid and not by those lists.
            valid = search.Validate(c.handOver.value(QStringLiteral("Criteria")).toString());
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The requests could not be searched."), e);
        }
        c.result = valid ? 1 : 0;
        // After a failed search the reply holds Valid alone; the other keys are absent rather than
        // empty.
        c.reply = {{QStringLiteral("Valid"), valid}};
        if (valid)
            c.reply.insert({{QStringLiteral("RequestNum"), search.RequestNum()},
                            {QStringLiteral("ExamID"), search.ExamID()},
                            {QStringLiteral("Exam"), search.Exam()},
                            {QStringLiteral("HospNum"), search.HospNum()},
                            {QStringLiteral("IdNum"), search.IdNum()},
                            {QStringLiteral("RefNum"), search.RefNum()},
                            {QStringLiteral("SectionID"), search.SectionID()}});
    });

    // The patient-search component's listing: Criteria, Kind (204 out-patients,
    // 205 admissions) and Mode handed in; Valid and the patient back.
    ui::registerScreen(QStringLiteral("RadioSearch.PatientListing"), [](ui::ScreenCall& c) {
        auto& s = session();
        // Created on first use and then kept in the session, so later calls reuse the same object
        // and the patient records in it.
        if (!s.gPatientSearch)
            s.gPatientSearch =
                suite::createObjectAs<suite::clsRadioSearch>(QStringLiteral("RadioSearch.clsRadioSearch"));
        suite::clsRadioSearch& search = *s.gPatientSearch;
        const int kind = c.handOver.value(QStringLiteral("Kind"), suite::clsRadioSearch::kOutpatient).toInt();
        // Set on every call because the object is reused while the current section may have
        // changed in between.
        search.RevenueID = s.gSectionRevenueId;
        bool valid = false;
        try {
            valid = search.PatientListing(c.handOver.value(QStringLiteral("Criteria")).toString(), kind,
                                          c.handOver.value(QStringLiteral("Mode"), true).toBool());
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The patient could not be searched."), e);
        }
        c.result = valid ? 1 : 0;
        c.reply = {{QStringLiteral("Valid"), valid}};
        // The same choice by kind as in searchPatients, so the reply is read from the record that
        // the search for this kind filled. For 205 that is Inpatient, for 204 Outpatient.
        if (valid)
            c.reply.insert(
                patientValues(kind == suite::clsRadioSearch::kInpatient ? search.Inpatient : search.Outpatient));
    });

    // Built by a factory that receives the owner window, unlike the shared instances used by the
    // screens below.
    ui::registerScreen(QStringLiteral("frmSearchPatient"),
                       ui::modalScreen([](QWidget* owner) { return new frmSearchPatient(owner); }));

    // The patient picker of cash work: ListOption, SearchString and the
    // caption handed in; the numbers and the closing flags back.
    ui::registerScreen(QStringLiteral("frmPatientList"), [](ui::ScreenCall& c) {
        frmPatientList& picker = frmPatientList::instance();
        picker.ListOption = c.handOver.value(QStringLiteral("ListOption")).toInt();
        picker.SearchString = c.handOver.value(QStringLiteral("SearchString")).toString();
        // Without a Caption the current title stays, which may be one set by an earlier call, as
        // the picker is shared.
        picker.setWindowTitle(c.handOver.value(QStringLiteral("Caption"), picker.windowTitle()).toString());
        picker.showPicker();
        // The numbers are passed back even after a cancel, so the caller has to look at isCancel
        // before using them.
        c.reply = {{QStringLiteral("Hospnumber"), picker.Hospnumber},
                   {QStringLiteral("Idnumber"), picker.Idnumber},
                   {QStringLiteral("isCancel"), picker.isCancel},
                   {QStringLiteral("SearchNow"), picker.SearchNow}};
    });

    // The previous-patient look-up's list.
    clsFunction::setPreviousPatientList([](const QString& type, int option, const QString& text) {
        // The same instance serves the registered screen below. All three inputs are set each
        // time, so nothing from the other way in is left over.
        frmListPrevPatients& list = frmListPrevPatients::instance();
        list.Patient_Type = type;
        list.POption = option;
        list.SearchString = text;
        list.showList();
        return list.Idnumber;
    });
    ui::registerScreen(QStringLiteral("frmListPrevPatients"), [](ui::ScreenCall& c) {
        frmListPrevPatients& list = frmListPrevPatients::instance();
        list.Patient_Type = c.handOver.value(QStringLiteral("Patient_Type")).toString();
        // A missing option counts as 1, not as the 0 that toInt would give for an absent value.
        list.POption = c.handOver.value(QStringLiteral("POption"), 1).toInt();
        list.SearchString = c.handOver.value(QStringLiteral("SearchString")).toString();
        list.showList();
        c.reply = {{QStringLiteral("Idnumber"), list.Idnumber}};
    });

    // The patient master list and the chosen patient's requests.
    ui::registerScreen(QStringLiteral("ModFunc.PickRequestFile"), [](ui::ScreenCall& c) {
        // An empty request number is the sign that nothing was chosen; result and Valid are both
        // derived from it.
        const QString request = PickRequestFile(c.owner);
        c.result = request.isEmpty() ? 0 : 1;
        c.reply = {{QStringLiteral("Valid"), !request.isEmpty()}, {QStringLiteral("RequestNum"), request}};
    });
    // The patient master list of the older road to results, then the chosen
    // patient's results list (frmResultsFile) for the result itself; where
    // that list is not built in, the patient's latest request in the section.
    ui::registerScreen(QStringLiteral("ModFunc.PickResultCode"), [](ui::ScreenCall& c) {
        frmRequestMaster& master = frmRequestMaster::instance();
        // When no criteria are handed in, the list keeps those of its last use.
        master.SearchCriteria = c.handOver.value(QStringLiteral("SearchCriteria"), master.SearchCriteria).toString();
        master.showList();
        c.result = master.Valid ? 1 : 0;
        c.reply = {{QStringLiteral("Valid"), master.Valid}};
        if (!master.Valid)
            return;
        // The master list's own request is the answer unless the results list below replaces it.
        QString request = master.RequestCode;
        // Asked first because the results list is optional; without it the handler goes straight
        // on to the reply.
        if (ui::isScreenRegistered(QStringLiteral("frmResultsFile"))) {
            ui::ScreenCall results;
            results.owner = c.owner;
            // The master list's ResultCode is the patient's hospital number, while the ResultCode
            // read back from the results list is the chosen result's request.
            results.handOver = {{QStringLiteral("HospNum"), master.ResultCode},
                                {QStringLiteral("PatientName"), master.RecordName},
                                {QStringLiteral("RadCode"), master.RadCode},
                                {QStringLiteral("FormTitle"), QString()}};
            results.readBack = {QStringLiteral("Valid"), QStringLiteral("ResultCode")};
            ui::openScreen(QStringLiteral("frmResultsFile"), results);
            const bool picked = results.reply.value(QStringLiteral("Valid")).toBool();
            request = picked ? results.reply.value(QStringLiteral("ResultCode")).toString() : QString();
            c.result = picked ? 1 : 0;
            // Overwrites the true set after the master list, so closing the results list counts as
            // no choice and the reply holds only Valid.
            c.reply.insert(QStringLiteral("Valid"), picked);
            if (!picked)
                return;
        }
        // If the master list gives patient H1 with request R5 and the results list answers R9,
        // RequestNum is R9 and ResultCode is H1. Without a results list RequestNum is R5.
        c.reply.insert({{QStringLiteral("RequestNum"), request},
                        {QStringLiteral("ResultCode"), master.ResultCode},
                        {QStringLiteral("RecordName"), master.RecordName},
                        {QStringLiteral("RadCode"), master.RadCode}});
    });
    ui::registerScreen(QStringLiteral("frmRequestMaster"), [](ui::ScreenCall& c) {
        frmRequestMaster& master = frmRequestMaster::instance();
        // Only a criterion that is handed in replaces the old one; reading the key regardless
        // would blank the last search.
        if (c.handOver.contains(QStringLiteral("SearchCriteria")))
            master.SearchCriteria = c.handOver.value(QStringLiteral("SearchCriteria")).toString();
        master.showList();
        // All values go back whatever Valid says, so a caller must test it before using the codes.
        c.reply = {{QStringLiteral("Valid"), master.Valid},
                   {QStringLiteral("ResultCode"), master.ResultCode},
                   {QStringLiteral("RecordName"), master.RecordName},
                   {QStringLiteral("RequestCode"), master.RequestCode},
                   {QStringLiteral("RadCode"), master.RadCode}};
    });
    ui::registerScreen(QStringLiteral("frmRequestFile"), [](ui::ScreenCall& c) {
        frmRequestFile& file = frmRequestFile::instance();
        // A key that is not handed in gives an empty string, so the patient of an earlier call
        // does not stay in the shared list.
        file.HospNum = c.handOver.value(QStringLiteral("HospNum")).toString();
        file.PatientName = c.handOver.value(QStringLiteral("PatientName")).toString();
        file.showList();
        c.reply = {{QStringLiteral("Valid"), file.Valid}, {QStringLiteral("ResultCode"), file.ResultCode}};
    });

    // The previous results of a patient: strHospNum and strFileNo handed in.
    ui::registerScreen(QStringLiteral("frmPrevious"), [](ui::ScreenCall& c) {
        // Both numbers are overwritten on each call, as the browser is shared. It only displays,
        // so neither result nor reply is set.
        frmPrevious& browser = frmPrevious::instance();
        browser.strHospNum = c.handOver.value(QStringLiteral("strHospNum")).toString();
        browser.strFileNo = c.handOver.value(QStringLiteral("strFileNo")).toString();
        browser.showBrowser();
    });
    // The exams of a batch: RequestNum handed in, RequestNumbers back.
    ui::registerScreen(QStringLiteral("frmSelectExam"), [](ui::ScreenCall& c) {
        frmSelectExam& selector = frmSelectExam::instance();
        // Set before the selector is shown, since the shared instance would otherwise still hold
        // the previous batch's request.
        selector.RequestNum = c.handOver.value(QStringLiteral("RequestNum")).toString();
        selector.showSelector();
        c.reply = {{QStringLiteral("RequestNumbers"), selector.RequestNumbers}};
    });
}

} // namespace talvir
