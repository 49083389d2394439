// The stores of the older structured forms that keep their own tables, on
// the ten-year department. The women's results store: every OB ultrasound
// request of the core fill holds an obstetric result (kind "O"), loaded
// through its reader and saved through its save procedure by the store's
// adapter, as the older obstetric forms do; the obstetric form opens a
// request with its two code lists. The coronary CT store: a CT request of
// the core fill saved through the store's adapter and loaded back (the saves
// make the rows the loads read; the store has no fill). The twin scan on
// the store's OB family likewise.
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "forms/valuestore.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The OB ultrasound requests: every seventh from the sixth section on.
const qint64 kObstetric = tenYears::requests / 7;
constexpr int kObstetricValues = 48; // the obstetric form's lists and boxes

QString obRequest(int i)
{
    return requestNum(spread(i, kObstetric) * 7 + 5);
}

const forms::ValueStore& womens()
{
    return forms::valueStore(QStringLiteral("spRadio_SaveResultWomens_OB"));
}

void fill(db::Database&, Native& n)
{
    QStringList columns{"RequestNum", "Kind",    "SectionNumber", "HospNum",  "ExamCode",       "SONOLOGISTID",
                        "SONOLOGIST", "UserID",  "SavedBy",       "SavedAt",  "Interpretation", "FormCode",
                        "SaveCount",  "Layout"};
    for (int c = 1; c <= kObstetricValues; ++c)
        columns << QStringLiteral("Value%1").arg(c);
    n.bulk("RADIOLOGY..tbResultWomens", columns, kObstetric, [](qint64 k, QVariantList& r) {
        const qint64 i = k * 7 + 5;
        r << requestNum(i) << "O" << "6" << patientNum((i * 7919) % tenYears::patients) << "WC004" << doctorId(3)
          << "LIZA TAN" << "E1001" << "E1001" << "2020-01-01 10:00:00" << "Single live intrauterine pregnancy."
          << "O" << 1 << "";
        for (int c = 1; c <= kObstetricValues; ++c)
            r << QStringLiteral("v%1").arg(c);
    });
}

forms::StoredValues entryOf(const forms::StoredValues& loaded, int i)
{
    forms::StoredValues v;
    v.header = loaded.header;
    v.header.savedBy = QStringLiteral("E1001");
    v.header.interpretation = QStringLiteral("Cephalic; run %1.").arg(i);
    for (int k = 1; k <= kObstetricValues; ++k)
        v.values.insert(k, QStringLiteral("%1.%2").arg(k).arg(i));
    return v;
}

// The CT requests: every seventh from the second section on.
const qint64 kCt = tenYears::requests / 7;
QString ctRequest(int i)
{
    return requestNum(spread(i, kCt) * 7 + 1);
}

const forms::ValueStore& coronary()
{
    return forms::valueStore(QStringLiteral("spRadio_SaveHResults"));
}

// The twin scan on the OB family of the women's store (kind "OB"; its
// reader answers the values after the 30th twelve columns later).
const forms::ValueStore& obFamily()
{
    return forms::valueStore(QStringLiteral("spOB_SaveResultWomens"));
}

// A form's save of `count` values over what the store holds for the request
// (a first save where it holds nothing), as the older frame sends it.
void saveOver(db::Database& d, const forms::ValueStore& store, const QString& request,
              const forms::StoreSection& section, const char* sectionNumber, const char* formCode,
              const QString& interpretation, int count, int i)
{
    const auto loaded = store.load(d, request, section);
    forms::StoredValues v;
    v.header.requestNum = request;
    v.header.revenueId = section.revenueId;
    v.header.sectionCode = section.code;
    v.header.sectionNumber = QLatin1String(sectionNumber);
    v.header.formCode = QLatin1String(formCode);
    v.header.savedBy = QStringLiteral("E1001");
    v.header.sonologistId = doctorId(3);
    v.header.sonologistName = QStringLiteral("LIZA TAN");
    v.header.interpretation = interpretation;
    for (int k = 1; k <= count; ++k)
        v.values.insert(k, QStringLiteral("%1.%2").arg(k).arg(i));
    db::Transaction t(d);
    store.save(d, v, loaded ? loaded->header.version : 0);
    t.commit();
}

void saveCoronary(db::Database& d, int i)
{
    saveOver(d, coronary(), ctRequest(i), {QStringLiteral("CTSCAN"), QStringLiteral("CT")}, "1", "E",
             QStringLiteral("No significant stenosis; run %1.").arg(i), 75, i);
}

void saveTwin(db::Database& d, int i)
{
    saveOver(d, obFamily(), obRequest(i), {QStringLiteral("OBULTRA"), QStringLiteral("WC")}, "6", "8",
             QStringLiteral("Live twin pregnancy; run %1.").arg(i), 31, i);
}

const char* const kCoronaryRow = "SELECT * FROM RADIOLOGY..tbRadHResults WHERE RequestNum = ? AND RevenueID = 'CT'";

const char* const kTwinRow = "SELECT * FROM RADIOLOGY..tbResultWomens WHERE RequestNum = ? AND Kind = 'OB'";

const char* const kRow = "SELECT * FROM RADIOLOGY..tbResultWomens WHERE RequestNum = ? AND Kind = 'O'";

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back({"women's results store, a request's obstetric result loaded", Kind::LookUp,
                   [](db::Database& d, int i) { womens().load(d, obRequest(i), {"OBULTRA", "WC"}); },
                   [](Native& n, int i) { n.run(QLatin1String(kRow), {obRequest(i)}); }});
    ops.push_back({"women's results store, an obstetric result saved over the stored one", Kind::Save,
                   [](db::Database& d, int i) {
                       const auto loaded = womens().load(d, obRequest(i), {"OBULTRA", "WC"});
                       if (!loaded)
                           return;
                       db::Transaction t(d);
                       womens().save(d, entryOf(*loaded, i), loaded->header.version);
                       t.commit();
                   },
                   [](Native& n, int i) {
                       n.run(QLatin1String(kRow), {obRequest(i)});
                       n.beginWrite();
                       n.run("SELECT SaveCount FROM RADIOLOGY..tbResultWomens WHERE RequestNum = ? AND Kind = 'O'",
                             {obRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbResultWomens SET Value1 = ?, Value2 = ?, Interpretation = ?,"
                             " SaveCount = SaveCount + 1 WHERE RequestNum = ? AND Kind = 'O'",
                             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Cephalic."), obRequest(i)});
                       n.commit();
                   }});
    ops.push_back({"older obstetric form, a request opened with its lists and stored values", Kind::LookUp,
                   [](db::Database& d, int i) {
                       forms::codeListEntries(d, 1);
                       forms::codeListEntries(d, 2);
                       forms::openForm(d, *forms::describedForm(QStringLiteral("frmObstetrics")), obRequest(i));
                   },
                   [](Native& n, int i) {
                       n.run("SELECT Resultvalue FROM RADIOLOGY..tbRadioInitCodes WHERE ListNum = 1 ORDER BY Seq");
                       n.run("SELECT Resultvalue FROM RADIOLOGY..tbRadioInitCodes WHERE ListNum = 2 ORDER BY Seq");
                       n.run("SELECT q.RequestNum, q.HospNum, m.LastName FROM RADIOLOGY..tbOBULRequest q"
                             " JOIN RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = q.RequestNum"
                             " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum WHERE q.RequestNum = ?",
                             {obRequest(i)});
                       n.run("SELECT * FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {obRequest(i)});
                       n.run(QLatin1String(kRow), {obRequest(i)});
                   }});
    ops.push_back({"coronary CT store, a calcium score and angiogram saved", Kind::Save, saveCoronary,
                   [](Native& n, int i) {
                       n.run(QLatin1String(kCoronaryRow), {ctRequest(i)});
                       n.beginWrite();
                       n.run("SELECT SaveCount FROM RADIOLOGY..tbRadHResults WHERE RequestNum = ? AND RevenueID = 'CT'",
                             {ctRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbRadHResults SET Value1 = ?, Value2 = ?, Interpretation = ?,"
                             " SaveCount = SaveCount + 1 WHERE RequestNum = ? AND RevenueID = 'CT'",
                             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("No stenosis."), ctRequest(i)});
                       n.commit();
                   }});
    ops.push_back({"coronary CT store, a request's result loaded", Kind::LookUp,
                   [](db::Database& d, int i) { coronary().load(d, ctRequest(i), {"CTSCAN", "CT"}); },
                   [](Native& n, int i) { n.run(QLatin1String(kCoronaryRow), {ctRequest(i)}); }});
    ops.push_back({"women's store's OB family, a twin scan saved", Kind::Save, saveTwin,
                   [](Native& n, int i) {
                       n.run(QLatin1String(kTwinRow), {obRequest(i)});
                       n.beginWrite();
                       n.run("SELECT SaveCount FROM RADIOLOGY..tbResultWomens WHERE RequestNum = ? AND Kind = 'OB'",
                             {obRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbResultWomens SET Value1 = ?, Value31 = ?, Interpretation = ?,"
                             " SaveCount = SaveCount + 1 WHERE RequestNum = ? AND Kind = 'OB'",
                             {QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("Twins."), obRequest(i)});
                       n.commit();
                   }});
    ops.push_back({"women's store's OB family, a twin scan loaded", Kind::LookUp,
                   [](db::Database& d, int i) { obFamily().load(d, obRequest(i), {"OBULTRA", "WC"}); },
                   [](Native& n, int i) { n.run(QLatin1String(kTwinRow), {obRequest(i)}); }});
    return ops;
}

} // namespace

Topic formStoresTopic()
{
    return {"formstores", fill, 1, operations()};
}

} // namespace talvir::bench
