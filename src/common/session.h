#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <memory>

namespace talvir {

namespace suite {
class clsCurrentUser;
class clsListDrugs;
class clsDrug;
class clsRadioSearch;
class ICDCodeSearch;
class clsPasswordDialog;
class clsPatientSearch;
class clsCodeSearch;
class clsSaveResult;
} // namespace suite

namespace db {
class Database;
}

class clsLoadExam;
class clsRadioRevenueCode;

// The program-wide session values, one name each, as every screen knows them.
// One instance lives for the run; tests reset it.
struct Session {
    // The logged-in user and the connection the user's component holds.
    std::shared_ptr<suite::clsCurrentUser> gCurrentUser;
    QString gUserCode;
    QString gLoginEmployeeCode;
    QString gWindowsUser;
    QString gUserDoctorId;
    QString gUserDoctorName;
    QString gApproverCode;

    // Section context.
    QString gSectionCode;
    QString gSectionNumber;
    QString gSectionRevenueId;
    QString gSectionDeptId;
    QString gSectionTitle;
    bool gSectionKnown = false;
    // The one saved copy of the section context that a switch keeps aside.
    struct SavedSection {
        QString deptId, code, revenueId, number;
    } gSavedSection;

    // Section revenue ids, read once at start-up.
    QString gRevenueIdXR, gRevenueIdCT, gRevenueIdUS, gRevenueIdMR, gRevenueIdOB, gRevenueIdNU, gRevenueIdMM;
    // Revenue-table slots 1..20 (slot 0 unused).
    std::array<QString, 21> gRevTableRevenueId{};
    std::array<QString, 21> gRevTableSectionName{};

    bool gUnifiedSections = false;
    QString gRowRevenueId;
    QString gRadiologyDepartment;
    bool gDefaultModalityOnMainMenu = false;

    // Hospital identity.
    QString gHospitalName;
    QString gHospitalAddress;
    QString gSiteCode;
    QString gAllowWalkInEntryText;
    QString gHospitalTitle;

    // Workstation access and registry values.
    bool gAccessResultEntry = false;
    bool gAccessCharging = false;
    bool gAccessPrevResults = false;
    bool gAutoShowPacs = false;
    bool gShowBonzi = false;
    bool gShowMerlin = false;
    bool gDirectPrint = false;
    bool gInsertExam = false;
    bool gPrintOptions = false;
    bool gReceiveRequestsByModality = false;
    QString gPacsPath;
    QString gPacsPathVbs;
    QString gPacsUserName;
    QString gPacsPassword;

    // Section setup values (reloaded with the section).
    bool gDictation = false, gResultUpdateOnlyByRadiologist = false, gVerifyByFingerPrint = false;
    bool gResultDLL = false, gResultFormatted = false, gImagingReason = false, gAddNurseRequests = false;
    bool gCompanyRates = false, gMultipleFormat = false, gSelectFormat = false, gFilm = false;
    bool gFilmStockCard = false, gOPDRequestForm = false, gCashRequestForm = false, gAdmRequestForm = false;
    bool gAutoPrintForms = false, gAutoLock = false, gAllowICURate = false, gAllowERRate = false;
    QString gAutoLockTime, gResultFont, gResultFontSize;
    bool gVelmoraIn = false, gVelmoraOut = false, gVelmoraCash = false;
    bool gERIn = false, gEROut = false, gERCash = false;
    bool gOutsideDoctors = false, gSupplyNoPrice = false, gColorScheme = false, gClientForm = false;
    QString gHMOFileNum, gCashFileNum, gVelmoraFileNum;
    bool gLoginID = false, gWalkIn = false, gAllowChargePersonal = false, gCompanyBasis3 = false;
    int gResultEdit = 0;
    bool gEnableRadioPF = false;
    bool gExStat = false, gExPortable = false, gExBeyond = false, gExER = false, gExHoliday = false;
    QString gCashBasis;

    // Default radiologist of the current section.
    QString gDefaultRadiologistId;
    QString gDefaultRadiologistName;

    // Rights flags.
    bool gRightVerifyResult = false;
    bool gRightAllPrevResults = false;
    bool gRightDictionary = false;

    // Start values and hand-over values.
    QString gFromPendingRequest;
    QString gCancelByRefNum;
    bool gPFEnabled = false;
    bool gReaderFeeEnabled = false;
    bool gPostSupplies = false;
    QString gCurrentRequestNum, gCurrentExamId, gCurrentExamName;
    // Revenue id (first two letters) of the ward or scheduled request being
    // processed; set by the ward request queue and the scheduling board.
    QString gNurseRequestRevenueId;

    // The laboratory request's patient: transplant id ("0", "1") and dialysis
    // id ("0", "1", "2"), with the texts its remarks dialog shows.
    QString gTransplantId, gDialysisId, gTransplantText, gDialysisText;

    // Charge-slip numbers issued per section during the current entry, and the
    // bare counter value of the last slip issued.
    QString gSlipNumXR, gSlipNumCT, gSlipNumUS, gSlipNumMR, gSlipNumMM, gSlipNumOB, gSlipNumNU;
    QString gChargeSlipNum;

    // Suite components created once after log-in.
    std::shared_ptr<suite::clsListDrugs> gSupplyList;
    std::shared_ptr<suite::clsDrug> gDrugStockCard;
    std::shared_ptr<suite::clsRadioSearch> gPatientSearch;
    std::shared_ptr<suite::ICDCodeSearch> gICD10Search;
    std::shared_ptr<suite::clsPasswordDialog> gPasswordDialog;
    std::shared_ptr<suite::clsPatientSearch> gPatientMasterSearch;
    std::shared_ptr<suite::clsCodeSearch> gCodeSearch;
    std::shared_ptr<suite::clsSaveResult> gResultSaver;
    bool gCreatingPatientSearch = false;

    // Shared look-up instances, created on first use by their accessors.
    std::shared_ptr<clsLoadExam> gLoadExam;
    // Shared look-up instances, created on first use.
    std::shared_ptr<clsRadioRevenueCode> gRadioRevenueCode;
    // The section the registered-patient list searches for (set by each
    // patient listing of the search facade).
    QString gPatientListRevenueId;

    // The header-click sort of the lists: the column last sorted (-1 none)
    // and its direction (1 ascending, 2 descending).
    int gSortColumn = 0;
    int gSortOrder = 0;

    // The second connection built from the workstation's registry settings.
    std::shared_ptr<db::Database> gRegistryConnection;

    // Shared procedures and text aids.
    // Set by the spell-check word dialog's Stop; every check clears it first.
    bool gStopSpellCheck = false;
    // Set by a list form's Abort while the modality filter runs.
    bool gAbortRequested = false;
    // The server's date and time as last read by ModFunc::GetServerDateTime.
    QDateTime gServerDateTime;
    // The holiday mark-up of today's pricing.
    bool gHolidayToday = false;
    // Hand-over values of the report, appointment and result screens.
    QString gDailyReportKind;
    QString gAppointmentMode;
    QString gEntryModule;
    // The user's radiology section ids, as the rights editor stores them.
    QString gUserRadioSectionId;
    // The login rows this session wrote (newest last): the action log appends
    // to the newest, and the exit closes them all.
    QList<qint64> gSessionLoginRows;

    void reset() { *this = Session(); }
};

Session& session();

// The current user's connection; throws when nobody is logged in.
db::Database& userDb();

} // namespace talvir
