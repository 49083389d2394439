#pragma once
#include <QString>

// How result entry's procedures number the sections. The procedures were
// written apart and count the sections differently: the section number
// ("1" CT scan, "2" X-ray ... "7" nuclear, "12" the master tables' revenue
// "NY") of most of them, and the index of
// the file-number move ("0" CT scan, "1" X-ray ... "6" nuclear). One table
// holds them all. The procedure times take the section number, as the status
// board sends it, so both find the same row.
namespace talvir::resultentry {

struct ResultSection {
    const char* code;              // gSectionCode
    const char* number;            // gSectionNumber, the number the result procedures take
    const char* fileNumberIndex;   // Radiology..spRadio_UpdateFileNumber
    const char* patientFileColumn; // the patient's file number of the section, as the patient record names it
};

// The section of a section code; nullptr for another code.
const ResultSection* resultSection(const QString& sectionCode);

} // namespace talvir::resultentry
