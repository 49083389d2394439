/*
 * Registers, finds, loads and corrects walk-in patients through stored procedures, and checks the
 * typed values before anything is sent. Both writers, registerWalkIn and updateWalkInPatient, run
 * the name check first and throw on a problem, then open a transaction, call their procedure,
 * write the business log and commit last, so an exception on the way leaves without the commit.
 * The birth date helpers take today's date as a parameter, so a caller decides which clock counts.
 */
#include "requests/walkin.h"
#include "common/businesslog.h"
#include "common/civilstatus.h"
#include "platform/base/age.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include <stdexcept>

namespace talvir {

namespace {

constexpr QLatin1String kNextWalkInNumber("PATIENT_DATA..spGlobal_NextWalkInNumber");
constexpr QLatin1String kAddCashPatient("RADIOLOGY..spRadio_AddCashPatient");
constexpr QLatin1String kListWalkIn("PATIENT_DATA..spGlobal_ListWalkIn");
constexpr QLatin1String kLoadWalkIn("PATIENT_DATA..spGlobal_LoadWalkIn");
constexpr QLatin1String kUpdateWalkIn("PATIENT_DATA..spGlobal_UpdateWalkIn");

} // namespace

QDate typedBirthDate(const QString& typed, const QDate& today)
{
    // The parser answers with a date and a time, so a text that also carries a time of day other
    // than midnight is refused here. A date equal to today passes, which allows for a patient born
    // today; tomorrow does not.
    const QDateTime at = text::parseDate(typed);
    if (!at.isValid() || at.time() != QTime(0, 0) || at.date() > today)
        return {};
    return at.date();
}

std::optional<QString> ageOnEnter(const QString& typedBirth, const QDate& today)
{
    const QDate birth = typedBirthDate(typedBirth, today);
    if (!birth.isValid())
        return std::nullopt;
    return QString::number(ageInYears(birth, today));
}

QString emptyAddressListText()
{
    return QStringLiteral("The address list has no towns yet, so there is none to pick. The department's "
                          "administrator adds the towns to it on the server, each with its zip code and province; "
                          "until then walk-ins are registered without a town.");
}

QString townIsPickedText()
{
    return QStringLiteral("The town and province are picked from the list: press \"...\" beside the box and choose "
                          "the address there.");
}

QString nextWalkInNumber(db::Database& d)
{
    return d.call(kNextWalkInNumber).first().text(QStringLiteral("WalkInNum"));
}

std::optional<WalkInProblem> walkInNameProblem(const QString& lastName, const QString& firstName)
{
    using Box = WalkInProblem::Box;
    if (lastName.trimmed().isEmpty())
        return WalkInProblem{Box::LastName, QStringLiteral("Please enter the patient's last name.")};
    if (firstName.trimmed().isEmpty())
        return WalkInProblem{Box::FirstName, QStringLiteral("Please enter the patient's first name.")};
    return std::nullopt;
}

std::optional<WalkInProblem> walkInProblem(const WalkInEntry& e)
{
    // The names are checked before the birth date, so an entry with all three missing is told
    // about the last name first, then the first name, then the date, one problem per attempt.
    if (auto problem = walkInNameProblem(e.lastName, e.firstName))
        return problem;
    if (!e.birthDate.isValid())
        return WalkInProblem{WalkInProblem::Box::BirthDate, QStringLiteral("Pls enter a valid date to proceed..")};
    return std::nullopt;
}

QString registerWalkIn(db::Database& d, const WalkInEntry& e)
{
    if (const auto problem = walkInProblem(e))
        throw std::invalid_argument(problem->message.toStdString());
    db::Transaction t(d);
    const QString number = nextWalkInNumber(d);
    d.call(kAddCashPatient,
           {number, e.lastName, e.firstName, e.middleName, e.houseStreet, e.barangay, e.zipCode.trimmed(), e.birthDate,
            civilStatusCode(e.civilStatus), e.age, e.male ? QStringLiteral("M") : QStringLiteral("F")});
    writeBusinessLog(d, BusinessAction::SaveWalkInMasterfile, LogUser::Approver, {number});
    t.commit();
    return number;
}

db::Result listWalkIns(db::Database& d, int kind, const QString& text)
{
    return d.call(kListWalkIn, {QString::number(kind), text});
}

std::optional<WalkInPatient> loadWalkInPatient(db::Database& d, const QString& hospNum)
{
    const db::Result r = d.call(kLoadWalkIn, {hospNum});
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    const auto t = [&row](const char* c) { return row.text(QLatin1String(c)); };
    WalkInPatient p;
    p.hospNum = t("HospNum");
    p.lastName = t("LastName");
    p.firstName = t("FirstName");
    p.middleName = t("MiddleName");
    const QDateTime birth = row.dateTime(QStringLiteral("BirthDate"));
    p.birthDate = birth.isValid() ? birth.date() : QDate();
    p.age = t("Age");
    p.male = t("Sex") == u"M";
    const QString civil = t("CivilStatusId").trimmed();
    // A blank code becomes index 1, the same default a new WalkInEntry starts with.
    p.civilStatus = civil.isEmpty() ? std::optional<int>(1) : civilStatusIndex(civil);
    p.address1 = t("Address1");
    p.address2 = t("Address2");
    p.address3 = t("Address3");
    p.zipCode = t("ZipCode");
    return p;
}

void updateWalkInPatient(db::Database& d, const WalkInPatient& p)
{
    // The number is trimmed for this test only; the procedure and the log get it as it was loaded.
    if (p.hospNum.trimmed().isEmpty())
        throw std::invalid_argument("no walk-in patient is loaded");
    if (const auto problem = walkInNameProblem(p.lastName, p.firstName))
        throw std::invalid_argument(problem->message.toStdString());
    db::Transaction t(d);
    // The birth date goes out as text here, unlike in registration, so that a patient without one
    // can be sent with an empty string. An unset civil status is sent as an empty string in the
    // same way.
    d.call(kUpdateWalkIn,
           {p.hospNum, p.lastName, p.firstName, p.middleName,
            p.birthDate.isValid() ? p.birthDate.toString(QStringLiteral("MM/dd/yyyy")) : QString(), p.age,
            p.male ? QStringLiteral("M") : QStringLiteral("F"),
            p.civilStatus ? civilStatusCode(*p.civilStatus) : QString(), p.address1, p.address2, p.zipCode});
    writeBusinessLog(d, BusinessAction::SaveEditedWalkInData, LogUser::Approver, {p.hospNum});
    t.commit();
}

std::optional<int> ageToUpdate(const QDate& birthDate, const QString& ageBox, const QDate& today)
{
    if (!birthDate.isValid())
        return std::nullopt;
    const int years = ageInYears(birthDate, today);
    // The box is compared as a number, not as text. With 30 completed years, a box that reads as
    // 30 gives nothing and one that reads as 29 gives 30.
    if (text::Val(ageBox) == double(years))
        return std::nullopt;
    return years;
}

} // namespace talvir
