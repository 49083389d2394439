#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The BI-RADS assessment categories a result's findings tick: the retrieve
// form's boxes carry these captions and the printouts these texts. The
// findings are stored as seven "0"/"1" parts joined by "|", category 0
// first.
namespace talvir::server {

inline constexpr std::array<const char*, 7> kBiradsCategories = {
    "Category 0 - Assessment incomplete",
    "Category 1 - Negative.",
    "Category 2 - Benign finding",
    "Category 3 - Probably benign finding",
    "Category 4 - Suspicious abnormality.",
    "Category 5 - Highly suspicious of malignancy; appropriate action should be taken.",
    "Category 6 - Known biopsy-proven malignancy, treatment pending."};

// The ticked categories of a stored findings text, as a printout names
// them, joined by a blank; empty when none is ticked.
inline QString biradsText(const QString& findings)
{
    const QStringList parts = findings.split(u'|');
    QStringList ticked;
    for (size_t i = 0; i < kBiradsCategories.size(); ++i)
        if (parts.value(static_cast<int>(i)).trimmed() == u"1")
            ticked << QLatin1String(kBiradsCategories[i]);
    return ticked.join(u' ');
}

} // namespace talvir::server
