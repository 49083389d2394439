#pragma once
#include "common/session.h"
#include <QString>
#include <array>

namespace talvir {

// The seven radiology sections and their several codings, in the order of the
// main window's section buttons. Every subsystem takes them from here.
struct SectionInfo {
    int button;          // optRevenueID index
    const char* caption; // section button caption
    const char* code;    // gSectionCode
    const char* number;  // gSectionNumber
    const char* deptId;  // gSectionDeptId
    const char* title;   // gSectionTitle
    const char* fallbackRevenueId;
    const char* revenueColumn; // column of RADIOLOGY..tbradiorevenuecodes
    QString Session::*revenueId;
    const char* modalityKey; // registry DefaultModalities key
    int modalityIndex;       // chkRev index of the list forms
    const char* defaultRadiologistTable;
    const char* slipCounterTable; // charge-slip counter: table and column
    const char* slipCounterColumn;
    const char* slipLetter;       // last letter of the section's slip numbers
    QString Session::*issuedSlip; // slip number issued during the current entry
    const char* resultTable;      // the section's results, with their database
};

inline const std::array<SectionInfo, 7>& sections()
{
    static const std::array<SectionInfo, 7> table = {{
        {0, "X-Ray", "XRAY", "2", "11", "X-RAY SECTION", "XR", "XRay", &Session::gRevenueIdXR, "XR", 0,
         "RADIOLOGY..tbXRDefaultRadiologist", "RADIOLOGY..tbXROPD", "CSlip", "X", &Session::gSlipNumXR,
         "RADIOLOGY..tbXRResult"},
        {1, "CT-Scan", "CTSCAN", "1", "23", "C.T. SCAN SECTION", "CT", "CTScan", &Session::gRevenueIdCT, "CT", 1,
         "RADIOLOGY..tbCTDefaultRadiologist", "RADIOLOGY..tbCTOPD", "CSlip", "S", &Session::gSlipNumCT,
         "RADIOLOGY..tbCTResult"},
        {2, "Ultrasound", "ULTRA", "3", "13", "ULTRASOUND SECTION", "US", "Ultrasound", &Session::gRevenueIdUS, "US", 2,
         "RADIOLOGY..tbULDefaultRadiologist", "RADIOLOGY..tbULOPD", "CSlip", "U", &Session::gSlipNumUS,
         "RADIOLOGY..tbULResult"},
        {3, "MRI", "MRI", "4", "13", "MRI SECTION", "MR", "MRI", &Session::gRevenueIdMR, "MI", 4,
         "RADIOLOGY..tbMRIDefaultRadiologist", "RADIOLOGY..tbMRIRequestNum", "CSlip", "I", &Session::gSlipNumMR,
         "RADIOLOGY..tbMRIResult"},
        {4, "Mammography", "MAMMO", "5", "13", "MAMMOGRAPHY SECTION", "MM", "Mammography", &Session::gRevenueIdMM, "MM",
         3, "RADIOLOGY..tbMammoDefaultRadiologist", "RADIOLOGY..tbMammoSlip", "RefNum", "E", &Session::gSlipNumMM,
         "RADIOLOGY..tbMammoResult"},
        {5, "OB Ultrasound", "OBULTRA", "6", "13", "OB ULTRASOUND SECTION", "WC", "OBUltraSound",
         &Session::gRevenueIdOB, "WC", 5, "RADIOLOGY..tbOBDefaultRadiologist", "RADIOLOGY..tbOBULOPD", "CSlip", "W",
         &Session::gSlipNumOB, "RADIOLOGY..tbULWomensResultOB"},
        {6, "Nuclear", "NUCLEAR", "7", "13", "NUCLEAR SECTION", "NU", "Nuclear", &Session::gRevenueIdNU, "NU", 6,
         "RADIOLOGY..tbNUDefaultRadiologist", "NUCLEAR..tbNucSlip", "ChargeSlip", "J", &Session::gSlipNumNU,
         "NUCLEAR..tbNucLogBook"},
    }};
    return table;
}

inline const SectionInfo* sectionByCode(const QString& code)
{
    for (const auto& s : sections())
        if (code == QLatin1String(s.code))
            return &s;
    return nullptr;
}

// The section whose revenue id this is (blanks around it ignored); nullptr
// for an empty id or one of no section.
inline const SectionInfo* sectionByRevenueId(const Session& s, const QString& revenueId)
{
    const QString id = revenueId.trimmed();
    if (id.isEmpty())
        return nullptr;
    for (const auto& sec : sections())
        if (s.*sec.revenueId == id)
            return &sec;
    return nullptr;
}

} // namespace talvir
