#include "platform/base/money.h"
#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/setupwrite.h"
#include <QSet>
#include <optional>

// The settings the setup editor writes: the section's setup row, the seven
// section revenue ids, the background picture and the turnaround-time
// targets of the exams.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

const std::array<const char*, kSetupWriteArguments>& setupWriteArguments()
{
    static const std::array<const char*, kSetupWriteArguments> list = {
        kSetupWriteRevenueId,
        "CashBasis",
        kSetupWriteEmpty,
        kSetupWriteUser,
        "Markup",
        "PMarkUp",
        "operator",
        "PAcs",
        "company",
        "CompanyMarkup",
        "FileNoSetup",
        "FileNumber",
        "FileNoPrefix",
        "Bonzi",
        "MERLIN",
        "Dictation",
        "HighestMarkUpLimit",
        "HMarkUpLimitOperator",
        "BeyondRegHrsMarkUp",
        "BeyondRegHrsMarkUpOperator",
        "BeyondRegHrsFrom",
        "BeyondRegHrsTo",
        "MarkUpOperator",
        "ERPatientMarkUp",
        "ERPatientOperator",
        "HolidayMarkUp",
        "HolidayOperator",
        "ResultUpdateOnlyByRadiologist",
        "VerifyByFingerPrint",
        "ResultDLL",
        "ResultFormatted",
        "ExStat",
        "ExPortable",
        "ExBeyond",
        "ExER",
        "ExHoliday",
        "Signature",
        "ImagingReason",
        "AddNurseRequests",
        "CompanyRates",
        "OPDRequestForm",
        "CashRequestForm",
        "AdmRequestForm",
        "UnifiedSections",
        "AutoPrintForms",
        "MultipleFormat",
        "SelectFormat",
        "Film",
        "FilmStockCard",
        "VelmoraIn",
        "VelmoraOut",
        "VelmoraCash",
        "ERIn",
        "EROut",
        "ERCash",
        "OutsideDoctors",
        "SupplyNoPrice",
        "HMOFileNum",
        "CashFileNum",
        "ColorScheme",
        "WalkIn",
        "VelmoraFileNum",
        "ClientForm",
        "LoginID",
        "ResultEdit",
        "AutoLock",
        "AutoLockTime",
        "ResultFont",
        "ResultFontSize",
    };
    return list;
}

int setupWritePosition(const QString& field)
{
    const auto& list = setupWriteArguments();
    for (size_t i = 0; i < list.size(); ++i)
        if (*list[i] && field.compare(QLatin1String(list[i]), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return -1;
}

namespace {

// How the row keeps a field the write carries.
enum class Kind { Flag, Decimal, Whole, Text };

Kind kindOf(const QString& field)
{
    static const QSet<QString> decimals = {"Markup",       "PMarkUp",         "CompanyMarkup", "HighestMarkUpLimit",
                                           "BeyondRegHrsMarkUp", "ERPatientMarkUp", "HolidayMarkUp"};
    static const QSet<QString> texts = {
        "CashBasis",       "operator",          "company",         "HMarkUpLimitOperator", "BeyondRegHrsMarkUpOperator",
        "BeyondRegHrsFrom", "BeyondRegHrsTo",   "MarkUpOperator",  "ERPatientOperator",    "HolidayOperator",
        "HMOFileNum",      "CashFileNum",       "VelmoraFileNum",  "AutoLockTime",         "ResultFont",
        "ResultFontSize"};
    if (decimals.contains(field))
        return Kind::Decimal;
    if (field == QLatin1String("ResultEdit"))
        return Kind::Whole;
    if (texts.contains(field))
        return Kind::Text;
    return Kind::Flag;
}

[[noreturn]] void refuse(const QString& field, const QString& text)
{
    throw Failure(QStringLiteral("Radiology..Sp_RadioSetup: the setting %1 cannot hold \"%2\".").arg(field, text));
}

QVariant stored(const QString& field, const QString& given)
{
    const QString t = given.trimmed();
    switch (kindOf(field)) {
    case Kind::Flag:
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::Int));
        if (t == u"1" || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return 1;
        if (t == u"0" || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
        refuse(field, given);
    case Kind::Decimal: {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::QString));
        // Read as every money box reads a number. The mark-up limit is an
        // amount, exact to the cent and within what a charge holds; a mark-up
        // is a factor, percentage or amount of up to six places.
        if (field == QLatin1String("HighestMarkUpLimit")) {
            bool ok = false;
            const Money limit = Money::fromText(t, &ok);
            if (!ok || limit < Money() || limit > Money::fromCents(Money::kLargestChargeCents))
                refuse(field, given);
            return limit.toString();
        }
        const auto read = readDecimalText(t);
        if (!read || read->negative || read->whole.size() > 12 || read->places.size() > 6)
            refuse(field, given);
        return QString((read->whole.isEmpty() ? QStringLiteral("0") : read->whole) +
                       (read->places.isEmpty() ? QString() : u'.' + read->places));
    }
    case Kind::Whole: {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok || n < 0 || n > 32767)
            refuse(field, given);
        return n;
    }
    case Kind::Text:
        return given;
    }
    return given;
}

} // namespace

Result readSectionSetupRow(Database& d, const QString& revenueId)
{
    return d.query(QStringLiteral("SELECT s.*, f.FileNoPrefix, f.FileNumber FROM RADIOLOGY..tbRadioSetup s"
                                  " LEFT JOIN RADIOLOGY..tbRadioFileNoSetup f ON f.RevenueID = s.RevenueID"
                                  " WHERE s.RevenueID = ?"),
                   {revenueId});
}

Result writeSectionSetup(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(1).trimmed();
    if (revenueId.isEmpty())
        throw Failure(QStringLiteral("Radiology..Sp_RadioSetup: the section's revenue id is empty."));
    QStringList columns{QStringLiteral("RevenueID"), QStringLiteral("UpdatedBy"), QStringLiteral("UpdatedDate")};
    QVariantList values{revenueId, a.text(kSetupUserArgument).trimmed(), d.serverNow()};
    QString fileNumber, prefix;
    bool prefixGiven = true;
    const auto& list = setupWriteArguments();
    for (size_t i = 0; i < list.size(); ++i) {
        const QString field = QLatin1String(list[i]);
        const int position = int(i) + 1;
        if (field.isEmpty() || field == QLatin1String(kSetupWriteRevenueId) ||
            field == QLatin1String(kSetupWriteUser))
            continue;
        if (field == u"FileNumber") {
            fileNumber = a.text(position).trimmed();
            continue;
        }
        if (field == u"FileNoPrefix") {
            prefixGiven = !a.value(position).isNull();
            prefix = a.text(position);
            continue;
        }
        // A null leaves the field as stored: the editor sends one for every
        // setting the user left alone.
        if (a.value(position).isNull())
            continue;
        columns << field;
        values << stored(field, a.text(position));
    }
    qint64 counter = 0;
    if (!fileNumber.isEmpty()) {
        bool ok = false;
        counter = fileNumber.toLongLong(&ok);
        if (!ok || counter < 0)
            refuse(QStringLiteral("FileNumber"), fileNumber);
    }
    QStringList updates;
    for (const QString& c : columns.mid(1))
        updates << QStringLiteral("%1 = excluded.%1").arg(c);
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioSetup (%1) VALUES (%2) ON CONFLICT (RevenueID) DO UPDATE SET %3")
               .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(u','),
                    updates.join(QStringLiteral(", "))),
           values);

    // The file-number series: the prefix always, the counter only when the
    // editor was given a number to set it to.
    if (fileNumber.isEmpty() && !prefixGiven) {
        // Neither the prefix nor the counter: the series stays as it is, or
        // stays without a row.
    } else if (fileNumber.isEmpty()) {
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber)"
                              " VALUES (?, ?, 0) ON CONFLICT (RevenueID) DO UPDATE SET FileNoPrefix = excluded.FileNoPrefix"),
               {revenueId, prefix});
    } else if (!prefixGiven) {
        // The counter alone: the prefix left alone stays as stored.
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNumber) VALUES (?, ?)"
                              " ON CONFLICT (RevenueID) DO UPDATE SET FileNumber = excluded.FileNumber"),
               {revenueId, counter});
    } else {
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber)"
                              " VALUES (?, ?, ?) ON CONFLICT (RevenueID) DO UPDATE SET"
                              " FileNoPrefix = excluded.FileNoPrefix, FileNumber = excluded.FileNumber"),
               {revenueId, prefix, counter});
    }
    return {};
}

namespace {

// The columns of the revenue-code row, in the order the write takes them.
const char* const kRevenueColumns[] = {"XRay", "CTScan", "Ultrasound", "MRI", "OBUltraSound", "Nuclear", "Mammography"};

// Where a revenue id is kept by saved rows: an id these hold cannot change.
const char* const kRevenueUsers[] = {"RADIOLOGY..tbRadiologyRequests", "RADIOLOGY..tbRadioCharge",
                                     "RADIOLOGY..tbRadioSetup", "RADIOLOGY..tbRadioFileNoSetup"};

// The seven ids in the column order above. Replaces the one row; refuses an
// empty id, an id given to two sections and a changed id that saved rows
// still use, naming it.
Result saveRevenueCodes(Database& d, const ProcArgs& a)
{
    QStringList ids;
    for (int i = 0; i < 7; ++i)
        ids << a.text(i).trimmed();
    for (int i = 0; i < 7; ++i) {
        if (ids[i].isEmpty())
            throw Failure(QStringLiteral("The revenue code of %1 is empty.").arg(QLatin1String(kRevenueColumns[i])));
        for (int j = 0; j < i; ++j)
            if (ids[j].compare(ids[i], Qt::CaseInsensitive) == 0)
                throw Failure(QStringLiteral("The revenue code %1 is given to two sections.").arg(ids[i]));
    }
    const Result held = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbradiorevenuecodes"));
    if (!held.empty()) {
        for (int i = 0; i < 7; ++i) {
            const QString old = held.first().text(QLatin1String(kRevenueColumns[i])).trimmed();
            if (old.isEmpty() || old.compare(ids[i], Qt::CaseInsensitive) == 0)
                continue;
            for (const char* table : kRevenueUsers)
                if (d.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE RevenueID = ? LIMIT 1").arg(QLatin1String(table)),
                             {old})
                        .isValid())
                    throw Failure(QStringLiteral("The revenue code %1 is in use by saved rows; it cannot be changed to %2.")
                                      .arg(old, ids[i]));
        }
    }
    d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbradiorevenuecodes"));
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbradiorevenuecodes (XRay, CTScan, Ultrasound, MRI, OBUltraSound,"
                          " Nuclear, Mammography) VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6]});
    return {};
}

// Mode "1": the stored picture (BGImage, Null when none). Mode "2" with the
// picture's bytes: replaces the one row's picture.
Result backgroundImage(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    if (mode == u"1")
        return d.query(QStringLiteral("SELECT BGImage FROM RADIOLOGY..tbRadBG"));
    if (mode == u"2") {
        const QByteArray bytes = a.value(1).toByteArray();
        if (bytes.isEmpty())
            throw Failure(QStringLiteral("Radiology..Radiology_SaveBGImage: no picture given."));
        const int n = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadBG SET BGImage = ?"), {bytes});
        if (n == 0)
            d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadBG (BGImage) VALUES (?)"), {bytes});
        return {};
    }
    throw Failure(QStringLiteral("Radiology..Radiology_SaveBGImage: unknown mode '%1'").arg(mode));
}

// Revenue id, exam code, complicated hours and minutes, uncomplicated hours
// and minutes, the active flag, the user. Hours are whole numbers, minutes 0
// to 59; an empty value is none (a kind without a target); a row per exam
// and section.
Result saveTurnaroundTarget(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString exam = a.text(1).trimmed();
    if (revenueId.isEmpty() || exam.isEmpty())
        throw Failure(QStringLiteral("Radiology..Radio_Save_TAT: the exam or its section is missing."));
    QVariantList times;
    for (int i = 2; i <= 5; ++i) {
        if (a.text(i).trimmed().isEmpty()) {
            times << QVariant();
            continue;
        }
        bool ok = false;
        const int n = a.text(i).trimmed().toInt(&ok);
        const bool minutes = i == 3 || i == 5;
        if (!ok || n < 0 || (minutes && n > 59) || n > 32767)
            throw Failure(QStringLiteral("Radiology..Radio_Save_TAT: \"%1\" is no valid %2.")
                              .arg(a.text(i), minutes ? QStringLiteral("minutes") : QStringLiteral("hours")));
        times << n;
    }
    const QString status = a.text(6).trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbBuildTAT (itemid, revenueid, InHours, InMinutes, OutHours,"
                          " OutMinutes, Status, UpdatedBy, UpdatedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                          " ON CONFLICT (itemid, revenueid) DO UPDATE SET InHours = excluded.InHours,"
                          " InMinutes = excluded.InMinutes, OutHours = excluded.OutHours,"
                          " OutMinutes = excluded.OutMinutes, Status = excluded.Status,"
                          " UpdatedBy = excluded.UpdatedBy, UpdatedDate = excluded.UpdatedDate"),
           QVariantList{exam, revenueId} + times + QVariantList{status, a.text(7).trimmed(), d.serverNow()});
    return {};
}

// The two switches the setup editor sets in every section's row at once:
// all sections (UnifiedSections) and personal accounts
// (isAllowChargePersonal), each "1" or "0", empty to leave it as stored;
// then the administrator who allowed the change.
Result saveAllSectionsSwitches(Database& d, const ProcArgs& a)
{
    const auto flag = [&](int i) -> std::optional<int> {
        const QString t = a.text(i).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        if (t != u"1" && t != u"0")
            throw Failure(QStringLiteral("Radiology..spRadio_SaveAllSectionsSwitches: \"%1\" is no switch (1 or 0).")
                              .arg(a.text(i)));
        return t.toInt();
    };
    const std::optional<int> unified = flag(0);
    const std::optional<int> chargePersonal = flag(1);
    db::Transaction t(d);
    if (unified)
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioSetup SET UnifiedSections = ?"), {*unified});
    if (chargePersonal)
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioSetup SET isAllowChargePersonal = ?"), {*chargePersonal});
    t.commit();
    return {};
}

} // namespace

void registerSetupProcedures()
{
    using db::Need;
    // The setup editor's writes: each names, last, the administrator who
    // allowed the change (the one who opened the editor or confirmed the save).
    Procedures::add("Radiology..spRadio_SaveRevenueCodes", Need::anyUser().approvedByAdministratorAt(7),
                    saveRevenueCodes);
    Procedures::add("Radiology..Radiology_SaveBGImage",
                    Need::anyUser().approvedByAdministratorAt(2).readsWhen(0, {"1"}), backgroundImage);
    Procedures::add("Radiology..spRadio_SaveAllSectionsSwitches", Need::anyUser().approvedByAdministratorAt(2),
                    saveAllSectionsSwitches);
    // The targets' screen (right 33); the user it names is the one who saves
    // or the approver of the save.
    Procedures::add("Radiology..Radio_Save_TAT", Need::right(33).approvedAt(7), saveTurnaroundTarget);
}

void registerSetup()
{
    registerSetupSchema();
    registerSetupProcedures();
}

} // namespace talvir::server
