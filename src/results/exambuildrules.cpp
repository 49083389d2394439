#include "results/exambuildrules.h"
#include "platform/base/money.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include <cmath>
#include <optional>

namespace talvir::results {

namespace {

// The revenue codes of the section that issue from the central supply's stock card.
const char* const kStockRevenueCodes =
    "SELECT COALESCE(RevenueID, '') AS RevenueID, COALESCE(Revenue, '') AS Revenue FROM BUILD_FILE..tbCoRevenueCode"
    " WHERE SectionRevenueID = ? AND StockCardRevenueID IN ('CS') ORDER BY RevenueID";

// A rate as every money box reads it (Money::fromText: thousands in threes,
// exact to the cent), from 0 to the largest a charge holds; an empty box is
// 0. Nothing for any other text, so that "1,2.50" is refused, never 12.50.
std::optional<Money> rateValue(const QString& typed)
{
    bool ok = false;
    const Money m = Money::fromText(typed, &ok);
    if (!ok || m < Money() || m.cents() > Money::kLargestChargeCents)
        return std::nullopt;
    return m;
}

const char* const kRateNames[] = {"Rate A", "Rate B", "Rate C", "Rate D", "Rate E"};

} // namespace

std::optional<ExamRefusal> checkExam(const ExamEntry& e)
{
    if (e.examCode.isEmpty())
        return ExamRefusal{QStringLiteral("Please select an exam first."), ExamRefusal::None, -1};
    // Every exam belongs to a section: the lists and the pricing find it there.
    if (e.sectionId.trimmed().isEmpty())
        return ExamRefusal{QStringLiteral("Please enter the exam's section: pick it with the \"...\" button."),
                           ExamRefusal::Section, -1};
    if (e.examName.size() > kExamNameLength)
        return ExamRefusal{QStringLiteral("The exam name is longer than %1 characters.").arg(kExamNameLength),
                           ExamRefusal::Name, -1};
    // The maximum counts only for an open quantity.
    if (e.openQuantity && !text::IsNumeric(e.maxQty))
        return ExamRefusal{QStringLiteral("Maximum Quantity should be of type NUMERIC."), ExamRefusal::MaxQty, -1};
    // A number that is no whole count (a fraction, a sign, thousands commas,
    // an exponent) is refused as the save's procedure refuses it: the
    // maximum is read as every quantity is.
    if (e.openQuantity && !storedQuantity(e.maxQty))
        return ExamRefusal{QStringLiteral("Maximum Quantity \"%1\" should be a whole number from 0 to 32767, in "
                                          "digits alone.")
                               .arg(e.maxQty.trimmed()),
                           ExamRefusal::MaxQty, -1};
    for (int i = 0; i < 5; ++i) {
        const QString& rate = e.rates[size_t(i)];
        if (!rate.trimmed().isEmpty() && !text::IsNumeric(rate))
            return ExamRefusal{QStringLiteral("%1 should be of type NUMERIC.").arg(QLatin1String(kRateNames[i])),
                               ExamRefusal::Rate, i};
        if (!rateValue(rate))
            return ExamRefusal{QStringLiteral("%1 \"%2\" is not an amount: write it as 1,250.50 (thousands in "
                                              "threes, at most two places, up to %3).")
                                   .arg(QLatin1String(kRateNames[i]), rate.trimmed(),
                                        Money::fromCents(Money::kLargestChargeCents).format(QStringLiteral("#,##0.00"))),
                               ExamRefusal::Rate, i};
    }
    for (int r = 0; r < e.supplies.size(); ++r) {
        const SupplyRow& row = e.supplies[r];
        if (!row.code.trimmed().isEmpty() && row.location.trimmed().isEmpty())
            return ExamRefusal{QStringLiteral("The supply %1 (%2) has no stock location. Pick the item again from "
                                              "its location, or remove the row.")
                                   .arg(row.name.trimmed(), row.code.trimmed()),
                               ExamRefusal::Supply, r};
    }
    return std::nullopt;
}

QString ratePattern()
{
    // Digits, commas and points in any order: a box that dropped a keystroke
    // it thought misplaced would turn "1,2.50" into 1,250 or "3.2.1" into
    // 3.21 without a word; the save's reader refuses such text instead,
    // naming the box.
    return QStringLiteral("[0-9,.]{0,20}");
}

QString sectionNameOf(db::Database& d, const QString& sectionId)
{
    const QString code = sectionId.trimmed();
    if (code.isEmpty())
        return {};
    const db::Result r =
        d.call(QStringLiteral("RADIOLOGY..spRadio_SearchSection"), {QString(), QStringLiteral("1"), code});
    return r.empty() ? QString() : r.first().text(QStringLiteral("SectionName"));
}

QString unknownSectionMessage(const QString& sectionId)
{
    return QStringLiteral("The section \"%1\" does not exist. Pick a section with the \"...\" button.")
        .arg(sectionId.trimmed());
}

std::optional<ExamRefusal> checkExamSection(db::Database& d, const ExamEntry& e)
{
    if (e.sectionId.trimmed().isEmpty() || !sectionNameOf(d, e.sectionId).isEmpty())
        return std::nullopt;
    return ExamRefusal{unknownSectionMessage(e.sectionId), ExamRefusal::Section, -1};
}

QString storedSupplyQuantity(const QString& typed)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return QString::number(static_cast<qint64>(std::nearbyint(text::Val(typed))));
}

QString plainNumber(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("0");
    return QString::number(value.toDouble(), 'g', 15);
}

QString saveExam(db::Database& d, const ExamEntry& e, const ExamSaveContext& c)
{
    db::Transaction tx(d);
    // The rates go as typed: the procedure reads them with the same money
    // reader and refuses, as checkExam does, what is no amount.
    QVariantList master{c.sectionRevenueId, e.examCode, e.examName, e.sectionId};
    for (const QString& rate : e.rates)
        master << rate.trimmed();
    master << (e.active ? QStringLiteral("A") : QStringLiteral("I")) << e.classLetter << e.formatId
           << e.filmCode.trimmed();
    const QString code =
        d.call(QStringLiteral("RADIOLOGY..spRadio_SaveExamBuild"), master).first().text(QStringLiteral("ExamID"));

    // The supplies are rewritten under the exam's real code; an empty row
    // (no item) is left out, and checkExam refused an item without a location.
    d.call(QStringLiteral("Radiology..Radio_SaveBuildSupplies"), {QStringLiteral("2"), c.sectionRevenueId, code});
    for (const SupplyRow& r : e.supplies) {
        if (r.code.trimmed().isEmpty())
            continue;
        if (r.location.trimmed().isEmpty())
            throw db::DbError(QStringLiteral("The supply %1 has no stock location.").arg(r.code.trimmed()));
        d.call(QStringLiteral("Radiology..Radio_SaveBuildSupplies"),
               {QStringLiteral("1"), c.sectionRevenueId, code, r.department, r.code, r.name,
                storedSupplyQuantity(r.quantity), r.location, r.inventoryCode});
    }
    // The open quantity and its maximum, kept in the section's exam listing.
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveExamOpenQuantity"),
           {code, c.sectionRevenueId, e.openQuantity ? QStringLiteral("1") : QStringLiteral("0"),
            e.openQuantity ? e.maxQty.trimmed() : QStringLiteral("1")});
    d.call(QStringLiteral("Radiology..Radiology_BuildInvDefaultFilm"),
           {QStringLiteral("2"), e.filmCode, code, c.sectionRevenueId, e.revenueCode, e.inventoryCode, e.locationId});
    d.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"),
           {c.user, c.sectionCode, QStringLiteral("SAVE/ADD/EDIT EXAM")});
    tx.commit();
    return code;
}

ExamSettings loadExamSettings(db::Database& d, const QString& sectionCode, const QString& revenueId,
                              const QString& examCode)
{
    ExamSettings s;
    const db::Result r = d.call(QStringLiteral("Radiology..spRadio_SearchExamSub"), {sectionCode, revenueId, examCode});
    if (r.empty())
        return s;
    const db::Row& row = r.first();
    s.found = true;
    s.openQuantity = row.text(QStringLiteral("OpenQuantity")) == QLatin1String("1");
    s.maxQuantity =
        row.isNull(QStringLiteral("MaxQuantity")) ? QString() : plainNumber(row.value(QStringLiteral("MaxQuantity")));
    s.formatId = row.text(QStringLiteral("FormType"));
    s.formatName = row.text(QStringLiteral("FormDescription"));
    s.filmCode = row.text(QStringLiteral("FilmCode"));
    s.filmName = row.text(QStringLiteral("FilmDesc"));
    return s;
}

QList<SupplyRow> loadDefaultSupplies(db::Database& d, const QString& revenueId, const QString& examCode)
{
    QList<SupplyRow> rows;
    for (const db::Row& r :
         d.call(QStringLiteral("Radiology..Radio_SaveBuildSupplies"), {QStringLiteral("0"), revenueId, examCode}))
        rows.append({r.text(QStringLiteral("RevenueID")), r.text(QStringLiteral("ItemID")),
                     r.text(QStringLiteral("Itemdesc")), plainNumber(r.value(QStringLiteral("Quantity"))),
                     r.text(QStringLiteral("Location")), r.text(QStringLiteral("InventoryCode"))});
    return rows;
}

QList<std::pair<QString, QString>> stockRevenueCodes(db::Database& d, const QString& revenueId)
{
    QList<std::pair<QString, QString>> codes;
    for (const db::Row& r : d.query(QLatin1String(kStockRevenueCodes), {revenueId}))
        codes.append({r.text(QStringLiteral("RevenueID")), r.text(QStringLiteral("Revenue"))});
    return codes;
}

const std::array<SupplyColumnRule, kSupplyColumns>& supplyColumnRules()
{
    static const std::array<SupplyColumnRule, kSupplyColumns> rules = {{
        {false, false, 0}, // the row selector
        {false, true, 1},  // Department
        {false, true, 1},  // Code
        {true, false, 0},  // Exam (the name)
        {false, false, 3}, // Quantity
        {true, false, 0},  // Location
        {true, false, 0},  // InventoryCode
    }};
    return rules;
}

int filterSupplyKey(int column, int keyAscii)
{
    if (keyAscii <= 32 || column < 0 || column >= kSupplyColumns)
        return keyAscii;
    switch (supplyColumnRules()[size_t(column)].keyFilter) {
    case 1:
        return QChar(keyAscii).toUpper().unicode();
    case 3:
        return (QChar(keyAscii).isDigit() && keyAscii < 128) || keyAscii == '.' || keyAscii == '+' ? keyAscii : 0;
    default:
        return keyAscii;
    }
}

SupplyCell nextSupplyCell(int row, int column, int rowCount)
{
    const auto& rules = supplyColumnRules();
    for (int c = column + 1; c < kSupplyColumns; ++c)
        if (!rules[size_t(c)].locked)
            return {row, c, false};
    int first = 1;
    while (first < kSupplyColumns && rules[size_t(first)].locked)
        ++first;
    return {row + 1, first, row + 1 >= rowCount};
}

} // namespace talvir::results
