#include "server/sectiontables.h"
#include "platform/db/database.h"

namespace talvir::server {

namespace {

const SectionTables kSections[] = {
    {"XRAY", "XRay", "BUILD_FILE..tbCoXrayExam", "XrayExamID", false, "RADIOLOGY..tbXRInterpretation",
     "RADIOLOGY..tbXRFilm", "2", "RADIOLOGY..tbXRResult", "RADIOLOGY..tbXRRequest"},
    {"CTSCAN", "CTScan", "BUILD_FILE..tbCoCTExam", "CTExamID", false, "RADIOLOGY..tbCTInterpretation",
     "RADIOLOGY..tbCTFilm", "1", "RADIOLOGY..tbCTResult", "RADIOLOGY..tbCTRequest"},
    {"ULTRA", "Ultrasound", "BUILD_FILE..tbCoUltraExam", "UltraExamID", false, "RADIOLOGY..tbULInterpretation",
     "RADIOLOGY..tbULFilm", "3", "RADIOLOGY..tbULResult", "RADIOLOGY..tbULRequest"},
    {"MRI", "MRI", "BILLING..tbBillExamListing", "ItemID", true, "RADIOLOGY..tbMRIInterpretation",
     "RADIOLOGY..tbMRblnfilm", "4", "RADIOLOGY..tbMRIResult", "RADIOLOGY..tbMRIRequest"},
    {"MAMMO", "Mammography", "BILLING..tbBillExamListing", "ItemID", true, "RADIOLOGY..tbMMInterpretation",
     "RADIOLOGY..tbMAMMOFilm", "5", "RADIOLOGY..tbMammoResult", "RADIOLOGY..tbMammoMaster"},
    {"OBULTRA", "OBUltraSound", "BILLING..tbBillExamListing", "ItemID", true, "RADIOLOGY..tbOBInterpretation",
     "RADIOLOGY..tbOBULFilm", "6", "RADIOLOGY..tbULWomensResultOB", "RADIOLOGY..tbOBULRequest"},
    {"NUCLEAR", "Nuclear", "BUILD_FILE..tbCoNucExam", "NucExamID", false, "RADIOLOGY..tbNUInterpretation",
     "RADIOLOGY..tbNUCFilm", "7", "NUCLEAR..tbNucLogBook", "NUCLEAR..tbNucMaster"},
    // The revenue "NY" keeps its requests and results in the master tables,
    // which other revenues share; it has no exam master, interpretations or
    // films of its own and no column among the sections' revenue codes, so
    // that only the result procedures reach it, by its number.
    {"NY", "", "BILLING..tbBillExamListing", "ItemID", true, "", "", "12", "RADIOLOGY..tbResultMaster",
     "RADIOLOGY..tbRequestMaster", "NY"},
};

// The department's one row of section revenue ids, its column names in lower
// case. The sections' revenue codes are set up once; every exam load asks
// for them, so the connection reads them once.
QVariantMap sectionRevenueCodes(db::Database& d)
{
    return d
        .memo(QStringLiteral("sectionRevenueCodes"),
              [&d] {
                  const db::Result codes = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbradiorevenuecodes"));
                  if (codes.empty())
                      return QVariant();
                  QVariantMap columns;
                  for (const QString& c : codes.columnNames())
                      columns.insert(c.toLower(), codes.first().text(c));
                  return QVariant(columns);
              })
        .toMap();
}

} // namespace

const SectionTables* sectionOfRevenue(db::Database& d, const QString& revenueId)
{
    const QString id = revenueId.trimmed();
    if (id.isEmpty())
        return nullptr;
    const QVariantMap row = sectionRevenueCodes(d);
    if (row.isEmpty())
        return nullptr;
    for (const auto& s : kSections) {
        const QString sectionId = row.value(QString::fromLatin1(s.revenueColumn).toLower()).toString().trimmed();
        if (!sectionId.isEmpty() && sectionId.compare(id, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QString revenueIdOfSection(db::Database& d, const SectionTables& section)
{
    return sectionRevenueCodes(d).value(QString::fromLatin1(section.revenueColumn).toLower()).toString().trimmed();
}

const SectionTables* sectionOfCode(const QString& code)
{
    for (const auto& s : kSections)
        if (code.trimmed() == QLatin1String(s.code))
            return &s;
    return nullptr;
}

const SectionTables* sectionOfNumber(const QString& number)
{
    for (const auto& s : kSections)
        if (number.trimmed() == QLatin1String(s.number))
            return &s;
    return nullptr;
}

QStringList requestNumbersOf(const QString& joined)
{
    QStringList out;
    for (const QString& part : joined.split(u'|')) {
        const QString n = part.trimmed();
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    }
    return out;
}

QString requestNumberIn(const QStringList& requests, const QString& alias)
{
    return QStringLiteral("%1RequestNum IN (%2)")
        .arg(alias.isEmpty() ? QString() : alias + u'.', QStringList(requests.size(), QStringLiteral("?")).join(u", "));
}

} // namespace talvir::server
