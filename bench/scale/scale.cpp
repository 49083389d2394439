/*
 * Holds what the topics of the benchmark share: the scale of the fill, the ordered list of topics,
 * the names of the tables grown large, and the keys and labels used for a run. The size setting,
 * the run's stamp and both lists are built at first use and then kept until the process ends. The
 * size has to work that early because the constants in scale.h call sized() while the program's
 * globals are still being initialised.
 */
#include "scale.h"
#include <QDateTime>
#include <algorithm>

namespace talvir::bench {

const char* kindName(Kind kind)
{
    // With no default branch, a compiler that warns about unhandled enumerators can point here
    // when a Kind is added. The return after the switch serves only a value outside the
    // enumeration.
    switch (kind) {
    case Kind::LookUp:
        return "look-up";
    case Kind::List:
        return "list";
    case Kind::Poll:
        return "poll";
    case Kind::Save:
        return "save";
    case Kind::Report:
        return "month report";
    case Kind::YearReport:
        return "year report";
    case Kind::StartUp:
        return "start-up";
    }
    return "";
}

bool tinyFill()
{
    // Read once, so changing the variable later in the process has no effect and all counts share
    // one scale. Only the exact text "tiny" matches; unset or anything else means the full size.
    static const bool tiny = qgetenv("TALVIR_BENCH_SIZE") == "tiny";
    return tiny;
}

qint64 sized(qint64 tenYearsCount)
{
    // Whole-number division: 300'000 becomes 3'000, while 50 would become 0 and is raised to 1, so
    // that no table is left without a row.
    return tinyFill() ? std::max<qint64>(1, tenYearsCount / 100) : tenYearsCount;
}

QString runKey(const char* prefix, int i)
{
    // The start time in milliseconds, fixed at the first call and written in base 36 to keep keys
    // short. With prefix "A", a stamp of "k3x" and i = 7, the key is "Ak3x-7"; within a run only
    // the prefix and i tell keys apart.
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    return QStringLiteral("%1%2-%3").arg(QLatin1String(prefix), run).arg(i);
}

// The order of the entries is the order of filling, so a topic whose fill builds on another's rows
// must stand after it.
const std::vector<Topic>& topics()
{
    // One line per topic.
    static const std::vector<Topic> all = {
        coreTopic(),       usersTopic(),    noticesTopic(),   lookupsTopic(),  filmsTopic(),       resultsTopic(),
        outPatientTopic(), worklistTopic(), inPatientTopic(), patientsTopic(), resultEntryTopic(), walkInTopic(),
        assessmentTopic(), ledgerTopic(), dischargeTopic(), cashierTopic(), wardTopic(), ordersTopic(),
        siteResultTopic(), setupTopic(), retrieveTopic(),
        scheduleTopic(), cancelTopic(), boardTopic(), formsTopic(), receivableTopic(),
        nuclearTopic(),
        formsNewerTopic(),
        inquiryTopic(),
        reportsTopic(),
        formStoresTopic(),
        admittedPeakTopic(),
        turnaroundTopic(),
        historiesTopic(),
        startUpTopic(),
        saveMarksTopic(),
    };
    return all;
}

const QStringList& largeTables()
{
    // Spelled in the layer's form, database, two dots, table. A table that a new topic makes large
    // has to be added here, or the plan test won't object to its being read whole.
    static const QStringList tables = {
        "PATIENT_DATA..tbMaster",
        "PATIENT_DATA..tbCashPatient",
        "RADIOLOGY..tbXRRequest",
        "RADIOLOGY..tbULRequest",
        "RADIOLOGY..tbResultTables",
        "RADIOLOGY..tbRadioRequestFilms",
        "RADIOLOGY..tbRadioBorrowedFilms",
        "RADIOLOGY..tbRadioBorrowedFilmItems",
        "STATION..tbNurseCommunicationFile",
        "STATION..tbNurseLogBook",
        "STATION..tbDischargeNotice",
        "RADIOLOGY..tbRadioPrepaidRequest",
        "RADIOLOGY..tbRadioSchedule",
        "RADIOLOGY..tbUltraAppointment",
        "RADIOLOGY..tbDischargeClearance",
        "BUILD_FILE..tbCoDoctor",
        "BUILD_FILE..tbCoCompany",
        "BUILD_FILE..tbCoRevenueCode",
        "BUILD_FILE..tbCoXrayExam",
        "BUILD_FILE..tbCoCTExam",
        "BUILD_FILE..tbCoUltraExam",
        "BUILD_FILE..tbCoNucExam",
        "BILLING..tbBillExamListing",
        "RADIOLOGY..tbRadiologyRequests",
        "RADIOLOGY..tbRadioPatientDiscount",
        "RADIOLOGY..tbRadioDiscountSaved",
        "RADIOLOGY..tbRadioCashCommunication",
        "BILLING..tbCashAssessment",
        "RADIOLOGY..tbRadioCharge",
        "RADIOLOGY..tbXRResult",
        "RADIOLOGY..tbCTResult",
        "RADIOLOGY..tbULResult",
        "RADIOLOGY..tbMRIResult",
        "RADIOLOGY..tbMammoResult",
        "RADIOLOGY..tbULWomensResultOB",
        "RADIOLOGY..tbResultWomens",
        "NUCLEAR..tbNucLogBook",
        "RADIOLOGY..tbRadiology_UserLogin",
        "PATIENT_DATA..tbPatient",
        "PATIENT_DATA..tbOutPatient",
        "PATIENT_DATA..tbPatientPHIC",
        "BUILD_FILE..tbCoCompany",
        "BUILD_FILE..tbCoSpecialHMORate",
        "STATION..tbNurseClearedDepartment",
        "RADIOLOGY..tbXRInterpretation",
        "RADIOLOGY..tbBuildInterpretExamCode",
        "RADIOLOGY..tbBuildSupplies",
        "BUILD_FILE..tbInvItem",
        "PATIENT_DATA..tbPatient2",
        "RADIOLOGY..tbRadioFileNum",
        "RADIOLOGY..tbDOSInterpretation",
        "RADIOLOGY..tbRadioDoctorFee",
        "NUCLEAR..tbNucMaster",
        "PATIENT_DATA..tbPatientHistory",
        "PATIENT_DATA..tbOutPatientHistory",
    };
    return tables;
}

} // namespace talvir::bench
