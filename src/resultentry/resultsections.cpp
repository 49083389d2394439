#include "resultentry/resultsections.h"

namespace talvir::resultentry {

namespace {

const ResultSection kSections[] = {
    {"XRAY", "2", "1", "XRayNum"},   {"CTSCAN", "1", "0", "CTNum"},   {"ULTRA", "3", "2", "UltraNum"},
    {"MRI", "4", "3", "MRINum"},     {"MAMMO", "5", "4", "MAMMONum"}, {"OBULTRA", "6", "5", "OBNum"},
    {"NUCLEAR", "7", "6", "NucNum"},
    // The revenue "NY" (the fetal form), whose requests and results lie in
    // the master tables shared by revenues; it keeps no file-number series.
    {"NY", "12", "", ""},
};

} // namespace

const ResultSection* resultSection(const QString& sectionCode)
{
    for (const auto& s : kSections)
        if (sectionCode.compare(QLatin1String(s.code), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace talvir::resultentry
