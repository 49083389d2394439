#include "resultentry/resultsections.h"

namespace talvir::resultentry {

namespace {

const ResultSection kSections[] = {
    {"XRAY", "2", "1", "1", "XRayNum"},   {"CTSCAN", "1", "0", "2", "CTNum"},   {"ULTRA", "3", "2", "3", "UltraNum"},
    {"MRI", "4", "3", "4", "MRINum"},     {"MAMMO", "5", "4", "5", "MAMMONum"}, {"OBULTRA", "6", "5", "6", "OBNum"},
    {"NUCLEAR", "7", "6", "7", "NucNum"},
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
