#include "requests/inpatientsave.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/exammasters.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "requests/decimal.h"
#include "requests/pricing.h"
#include <QLocale>
#include <algorithm>

namespace talvir::requests {

namespace {

constexpr QLatin1String kSaveInCharges("RADIOLOGY..spRadio_SaveInCharges");
constexpr QLatin1String kDoctorCharge("RADIOLOGY..spRadio_DoctorCharge");
constexpr QLatin1String kSaveRequestOnly("RADIOLOGY..spRadio_SaveRequestOnly");
constexpr QLatin1String kInNurseUpdate("RADIOLOGY..spRadio_InNurseUpdate");
constexpr QLatin1String kFileNumUpdate("RADIOLOGY..spRadio_FileNumUpdate");
constexpr QLatin1String kFileNumHolder(
    "SELECT fn.HospNum, COALESCE(m.LastName, fn.LastName) AS LastName, COALESCE(m.FirstName, fn.FirstName) AS"
    " FirstName, COALESCE(m.MiddleName, fn.MiddleName) AS MiddleName FROM RADIOLOGY..tbRadioFileNum fn"
    " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = fn.HospNum"
    " WHERE fn.RevenueID = ? AND fn.FileNum = ? AND fn.HospNum <> ?");
constexpr QLatin1String kFileNumOfPatient("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum"
                                          " WHERE RevenueID = ? AND HospNum = ?");

// The exam lines an in-patient save charges are priced by the room's class.
std::optional<UnpricedLine> unpricedLineOf(const InPatientEntry& e, const Session& s)
{
    return unpricedExamLine(linesOf(e.lines), s, pricing::RateOf::RoomClass);
}

QString amountOf(const QString& text)
{
    return pricing::amountText(pricing::valueOfText(text));
}


// Exams and doctors' fees of one section: rows under the save's own numbers
// (its slip, then each request's number, drawn in that order by every such
// save) and ward requests marked in one update each, so the save runs
// beside other such saves. A supply's stock card and a file number read a
// balance or a series and write it back, and a second section's slip would
// be drawn after a request number: such a save runs one at a time.
db::Writers writersOf(const InPatientEntry& e, const Session& s, const SectionInfo* home,
                      const std::vector<const SectionInfo*>& sectionOfLine)
{
    if (!e.fileNumber.trimmed().isEmpty())
        return db::Writers::OneAtATime;
    for (size_t i = 0; i < e.lines.size(); ++i)
        if (sectionOfLine[i] != home || lineKindOf(e.lines[i].dept.trimmed(), s.*home->revenueId) == LineKind::Supply)
            return db::Writers::OneAtATime;
    return db::Writers::Rows;
}

} // namespace

QString zeroAmountMessage(const QString& exam)
{
    return QStringLiteral("Cannot process Zero Amount. ") + exam.trimmed() +
           QStringLiteral(". Contact EDP Department for further instruction.");
}

FileNumberHeld::FileNumberHeld(const QString& fileNumber, const FilePatient& h)
    : db::DbError(QStringLiteral("File number %1 is held by another patient.").arg(fileNumber),
                  db::DbErrorKind::Constraint),
      advice_(QStringLiteral("File number %1 belongs to %2 (%3): give this patient another number.")
                  .arg(fileNumber,
                       (h.lastName.trimmed() + QStringLiteral(", ") + h.firstName.trimmed() + u' ' +
                        h.middleName.trimmed())
                           .trimmed(),
                       h.hospNum.trimmed()))
{
}

StoredFileNumber storePatientsFileNumber(db::Database& d, int screenRight, const QString& fileSection,
                                         const QString& seriesSection, const QString& number, bool drawn,
                                         const FilePatient& p, const QString& drawnPrefix)
{
    const QString hosp = p.hospNum.trimmed();
    if (drawn) {
        const db::Result own = d.query(kFileNumOfPatient, {fileSection, hosp});
        if (!own.empty() && !own.first().text(QStringLiteral("FileNum")).trimmed().isEmpty())
            return {own.first().text(QStringLiteral("FileNum")).trimmed(), true};
    }
    auto holderOf = [&](const QString& n) -> std::optional<FilePatient> {
        const db::Result r = d.query(kFileNumHolder, {fileSection, n, hosp});
        if (r.empty())
            return std::nullopt;
        const db::Row& h = r.first();
        return FilePatient{h.text(QStringLiteral("HospNum")), h.text(QStringLiteral("LastName")),
                           h.text(QStringLiteral("FirstName")), h.text(QStringLiteral("MiddleName"))};
    };
    QString fileNumber = number.trimmed();
    if (drawn) {
        // A number typed by hand for another patient may lie ahead in the
        // series: it is passed over, as many times as it takes.
        do {
            fileNumber = StoredProcs::DrawFileNumber(d, seriesSection, screenRight);
            if (fileNumber.isEmpty())
                throw db::DbError(QStringLiteral("The section %1 has no file-number series to draw a new number from.")
                                      .arg(seriesSection));
            fileNumber.prepend(drawnPrefix.trimmed());
        } while (holderOf(fileNumber));
    } else if (const auto holder = holderOf(fileNumber)) {
        throw FileNumberHeld(fileNumber, *holder);
    }
    d.call(kFileNumUpdate, {fileSection, fileNumber, hosp, p.lastName.trimmed(), p.firstName.trimmed(),
                            p.middleName.trimmed(), screenRight});
    return {fileNumber, false};
}

QString storeFileNumber(db::Database& d, int screenRight, const QString& fileSection, const QString& seriesSection,
                        const QString& number, bool drawn, const FilePatient& p, const QString& drawnPrefix)
{
    return storePatientsFileNumber(d, screenRight, fileSection, seriesSection, number, drawn, p, drawnPrefix).number;
}

QString notADoctorMessage(int row, const QString& dept, const QString& code)
{
    return QStringLiteral("Line %1: its doctor's fee (%2) is charged to %3, which is not a doctor. Enter the doctor's "
                          "code again, or remove the line.")
        .arg(row)
        .arg(dept.trimmed(), code.trimmed());
}

std::optional<UnknownExam> unknownExamLine(db::Database& d, const Session& s, const std::vector<CodedLine>& lines)
{
    for (const CodedLine& l : lines) {
        const QString code = l.code.trimmed();
        if (isDoctorFeeCode(l.dept)) {
            if (!code.isEmpty() && !ModFunc::IsValidDoctor(code))
                return UnknownExam{l.row, notADoctorMessage(l.row, l.dept, code)};
            continue;
        }
        const SectionInfo* section = sectionByRevenueId(s, l.dept.trimmed());
        if (code.isEmpty() || !section)
            continue;
        const auto exam = readExamMaster(d, s, l.dept.trimmed(), code, QStringLiteral("Exam"), OtherSections::Nothing);
        if (exam && exam->empty())
            return UnknownExam{l.row, QStringLiteral("%1 is not an exam of %2.")
                                          .arg(code, QString::fromLatin1(section->caption))};
    }
    return std::nullopt;
}

std::optional<SaveRefusal> checkInPatientEntry(const InPatientEntry& entry, const Session& s)
{
    if (std::none_of(entry.lines.begin(), entry.lines.end(),
                     [](const EntryLine& l) { return !l.code.trimmed().isEmpty(); }))
        return SaveRefusal{SaveRefusal::Kind::NoEntries, 0, QStringLiteral("There are no entries to be saved."),
                           QString()};
    if (entry.doctorId.trimmed().isEmpty())
        return SaveRefusal{SaveRefusal::Kind::NoDoctor, 0, QStringLiteral("Please enter patient's requesting doctor"),
                           QStringLiteral("Assessment")};
    // The grid refuses such amounts as they are typed; a line loaded or left
    // while being typed is checked again, so that a negative amount or one
    // beyond what a charge carries is never saved.
    std::vector<std::pair<int, QStringList>> amounts;
    for (const EntryLine& l : entry.lines) {
        if (auto refusal = outOfRangeAmount(l.amount, QStringLiteral("amount"), l))
            return SaveRefusal{SaveRefusal::Kind::AmountOutOfRange, l.row, *refusal, QString()};
        amounts.push_back({l.row, {l.amount}});
    }
    // Each line holding alone, the request's total must hold too.
    if (const auto beyond = totalBeyondACharge(amounts, QStringLiteral("request")))
        return SaveRefusal{SaveRefusal::Kind::AmountOutOfRange, beyond->row, beyond->message, QString()};
    if (const auto unpriced = unpricedLineOf(entry, s))
        return SaveRefusal{SaveRefusal::Kind::Unpriced, unpriced->row, unpriced->message, QString()};
    const bool byQuantity = entry.mode != EntryMode::Normal;
    for (const EntryLine& l : entry.lines) {
        // The amount was read above by the one reader (outOfRangeAmount), a
        // quantity is read as the cell reads it (storedQuantity): Val only
        // tells an amount of 0 from more.
        const auto quantity = pricing::storedQuantity(l.quantity);
        if (!quantity || (byQuantity ? *quantity == 0 : text::Val(amountOf(l.amount)) == 0))
            return SaveRefusal{SaveRefusal::Kind::ZeroQuantity, l.row,
                               QStringLiteral("Enter the quantity for %1.").arg(l.exam), QString()};
        if (byQuantity && text::Val(amountOf(l.amount)) == 0)
            return SaveRefusal{SaveRefusal::Kind::NoAmount, l.row, noAmountMessage(l.exam, l.code, l.row), QString()};
    }
    // A supply line is charged through its stock location; one without it
    // (its department was typed but not confirmed) would be lost silently.
    const QStringList sections = lineSectionIds(linesOf(entry.lines), s);
    for (std::size_t i = 0; i < entry.lines.size(); ++i) {
        const EntryLine& l = entry.lines[i];
        if (lineKindOf(l.dept, sections[qsizetype(i)]) == LineKind::Supply && l.location.trimmed().isEmpty())
            return SaveRefusal{SaveRefusal::Kind::SupplyWithoutLocation, l.row,
                               QStringLiteral("%1 (line %2) has no stock location: enter its department code %3 "
                                              "again and confirm it with Enter.")
                                   .arg(l.exam.trimmed().isEmpty() ? l.code : l.exam)
                                   .arg(l.row)
                                   .arg(l.dept),
                               QString()};
    }
    return std::nullopt;
}

std::optional<QString> outOfRangeAmount(const QString& amount, const QString& what, const EntryLine& line)
{
    const QString a = amount.trimmed();
    if (a.isEmpty() || pricing::amountOfText(a))
        return std::nullopt;
    return QStringLiteral("The %1 of %2 (line %3) cannot be charged: it must be a number from 0.00 to %4.")
        .arg(what, line.exam.trimmed().isEmpty() ? line.code.trimmed() : line.exam.trimmed())
        .arg(line.row)
        .arg(QLocale(QLocale::English).toString(pricing::kLargestAmount.toDouble(), 'f', 2));
}

std::optional<TotalBeyond> totalBeyondACharge(const std::vector<std::pair<int, QStringList>>& lineAmounts,
                                              const QString& what)
{
    pricing::Decimal total;
    for (const auto& [row, amounts] : lineAmounts) {
        // Each amount holds alone, so no sum of two overflows a Decimal.
        for (const QString& amount : amounts)
            total += pricing::amountOfText(amount.trimmed()).value_or(pricing::Decimal());
        if (total > pricing::kLargestAmount)
            return TotalBeyond{
                row, QStringLiteral("The total of this %1, %2, cannot be charged: it must be no more than %3.")
                         .arg(what, QLocale(QLocale::English).toString(total.toMoney().toDouble(), 'f', 2),
                              QLocale(QLocale::English).toString(pricing::kLargestAmount.toDouble(), 'f', 2))};
    }
    return std::nullopt;
}

SaveOutcome saveInPatientCharges(db::Database& d, const InPatientEntry& e, const Session& s, BusinessAction action)
{
    const SectionInfo* const home = sectionByRevenueId(s, s.gSectionRevenueId);
    if (!home)
        throw db::DbError(QStringLiteral("No section is chosen: the request has no section to be charged to."));
    // The form refused it before; whoever calls, an exam is never charged
    // without a price, nor priced and charged nothing.
    if (const auto uncharged = unchargedExamLine(linesOf(e.lines), s, pricing::RateOf::RoomClass))
        throw db::RefusalError(uncharged->message);
    const QString user = businessLogUser(LogUser::Approver);
    const QString employee = businessLogUser(LogUser::LoggedIn);
    const bool normal = e.mode == EntryMode::Normal;
    const QString adm = e.admNo.trimmed();
    const QString hosp = e.hospNo.trimmed();
    const QString room = e.roomNo.trimmed();
    const QStringList clinical = e.clinical.inOrder();

    // The section each line is charged to: in all-sections mode the one of
    // the last exam reached, else the clerk's.
    std::vector<const SectionInfo*> sectionOfLine;
    for (const EntryLine& l : e.lines) {
        const SectionInfo* sec = s.gUnifiedSections ? sectionByRevenueId(s, l.dept) : nullptr;
        sectionOfLine.push_back(sec ? sec : sectionOfLine.empty() ? home : sectionOfLine.back());
    }

    SaveOutcome out;
    auto knownSlip = [&](const SectionInfo* sec) {
        for (const SavedSlip& saved : out.slips)
            if (saved.section == sec)
                return saved.slip;
        return QString();
    };
    auto slipOf = [&](const SectionInfo* sec) {
        if (const QString slip = knownSlip(sec); !slip.isEmpty())
            return slip;
        const QString slip = QStringLiteral("C") + QString::number(StoredProcs::DrawSlipCounter(d, *sec)) +
                             QLatin1String(sec->slipLetter);
        out.slips.push_back({sec, slip});
        return slip;
    };
    // Consecutive exams of one section are written together, when the next
    // line is not one of them: their request numbers come in one draw and
    // each table takes their rows in one statement. Exams of a section whose
    // slip is not drawn yet leave it to that write ("*"), which draws it
    // with their numbers: a save of exams alone draws its counters in its
    // last statement.
    QVariantList exams;
    const SectionInfo* examsSection = nullptr;
    auto writeExams = [&] {
        if (exams.isEmpty())
            return;
        const db::Result written = d.call(kSaveInCharges, std::exchange(exams, {}));
        if (knownSlip(examsSection).isEmpty() && !written.empty())
            out.slips.push_back({examsSection, written.first().text(QStringLiteral("Slip"))});
    };

    // The account's rows (and billing's note, where the caller writes it)
    // are locked first, before the department's writer lock: a bill being
    // written is waited for holding nothing.
    // So are the ward's requests it marks processed, which the ward writes too.
    const bool closesWardRequests = s.gFromPendingRequest == u"1" && e.mode != EntryMode::Scheduled;
    QList<WardRequestLine> wardLines;
    if (closesWardRequests)
        for (const EntryLine& l : e.lines)
            if (!l.wardRef.trimmed().isEmpty())
                wardLines << WardRequestLine{l.code, l.dept, l.wardRef};
    db::Transaction tx(d, writersOf(e, s, home, sectionOfLine), db::Failures::FailTheSave,
                       accountLockFirst(d, adm,
                                        AccountRow::Admission | AccountRow::Flags |
                                            (e.receivableNote ? AccountRows(AccountRow::ReceivableNote) : AccountRows()),
                                        wardRequestRows(adm, wardLines)));
    // A save's counters stay held from the first draw to the commit: what
    // needs no number (the server's time, the ward and schedule updates, the
    // business log's record, the file number, the caller's write) comes
    // before it, and no procedure call of the save takes a savepoint of its
    // own, since any failure undoes the whole save.
    d.serverNow();
    // Whatever road opened the form, an account closed to it, or under cash
    // basis in a section charged, takes nothing.
    QStringList sectionsCharged{QLatin1String(home->code)};
    for (const SectionInfo* sec : sectionOfLine)
        if (!sectionsCharged.contains(QLatin1String(sec->code)))
            sectionsCharged << QLatin1String(sec->code);
    refuseClosedAccount(d, adm, e.road, sectionsCharged);
    // A ward request leaves the queue with the save that charges it, named
    // by its number; a line of no ward request closes none. A scheduled
    // entry's lines carry their schedules' numbers there, never a ward's.
    if (closesWardRequests)
        for (const EntryLine& l : e.lines)
            if (!l.wardRef.trimmed().isEmpty())
                d.call(kInNurseUpdate, {hosp, adm, l.code, l.dept.trimmed(), l.wardRef.trimmed()});
    if (e.mode == EntryMode::Scheduled) {
        QStringList scheduled;
        for (const EntryLine& l : e.lines)
            scheduled << l.wardRef;
        markSchedulesDone(d, e.admNo, scheduled);
    }
    writeBusinessLog(d, action, LogUser::Approver, {e.hospNo, e.admNo});

    const SectionInfo* current = home;
    for (size_t i = 0; i < e.lines.size(); ++i) {
        const EntryLine& l = e.lines[i];
        if (sectionOfLine[i] != current)
            writeExams();
        current = sectionOfLine[i];
        const QString sectionId = s.*current->revenueId;
        const QString dept = l.dept.trimmed();
        const QString amount = amountOf(l.amount);
        const auto [priority, priorityText] = priorityPair(l.stat);
        const LineKind kind = lineKindOf(dept, sectionId);
        if (kind != LineKind::Exam)
            writeExams();
        const QString slip = kind == LineKind::Exam && knownSlip(current).isEmpty() ? QStringLiteral("*")
                                                                                    : slipOf(current);
        switch (kind) {
        case LineKind::Exam: {
            // Films travel with X-ray exams of class A entered by hand.
            const bool films =
                normal && QLatin1String(current->code) == QLatin1String("XRAY") && l.classification == u"A";
            QVariantList v = {QLatin1String(current->number), adm,  l.code, l.exam, l.quantity, amount, hosp,
                              e.doctorId.trimmed(),           room, user,   slip};
            for (size_t i = 0; i < 7; ++i)
                v << (films ? l.films[i] : QString());
            v << (normal ? QString() : l.classification) << e.doctorName.trimmed() << dept
              << (e.portable ? QStringLiteral("1") : QStringLiteral("0")) << dept << l.wardRef.trimmed();
            for (const QString& c : clinical)
                v << c;
            v << priority << priorityText << e.remarks << (films ? l.films[7] : QString());
            exams << QVariant(v);
            examsSection = current;
            break;
        }
        case LineKind::DoctorFee: {
            d.call(kDoctorCharge, {QStringLiteral("I"), slip, adm, l.code, amount, user, dept, l.quantity});
            QVariantList v = {sectionId, hosp, adm,  l.code, e.doctorId.trimmed(), l.quantity, amount,
                              room,      slip, dept, user};
            for (const QString& c : clinical)
                v << c;
            d.call(kSaveRequestOnly, v << priority << priorityText);
            break;
        }
        case LineKind::Supply: {
            // Ward and scheduled lines carry no stock location of their own.
            // The quantity passed storedQuantity, which reads it here too, and
            // the amount is the checked amount's own "0.00" text: Val reads it
            // exactly.
            ModFunc::AppendDrugStockCard(normal ? l.inventoryCode : QString(), hosp, adm, l.code, slip,
                                         pricing::storedQuantity(l.quantity).value_or(0), text::Val(amount), QString(),
                                         normal ? l.location : QString(), room);
            QVariantList v = {sectionId, hosp, adm,  l.code,  e.doctorId.trimmed(), l.quantity, amount,
                              room,      slip, dept, employee};
            for (const QString& c : clinical)
                v << c;
            d.call(kSaveRequestOnly, v << priority << priorityText);
            break;
        }
        }
        out.lastSectionRevenue = sectionId;
    }
    // The file number belongs to the section the entry was opened in, whose
    // series proposed it, whatever section the last line was charged to.
    if (!e.fileNumber.trimmed().isEmpty())
        out.fileNumber = storeFileNumber(d, kInPatientRight, s.*home->revenueId, s.*home->revenueId, e.fileNumber, e.fileNumberIsNew,
                                         {hosp, e.lastName, e.firstName, e.middleName});
    if (e.callersWrite)
        e.callersWrite(d);
    // The exams not written yet are the save's last write, which draws
    // their numbers and goes with the commit.
    tx.commitWith(writeExams);
    out.lastSlip = knownSlip(current);
    return out;
}

void recordIssuedSlips(Session& s, const SaveOutcome& outcome)
{
    for (const SavedSlip& saved : outcome.slips) {
        s.*saved.section->issuedSlip = saved.slip;
        s.gChargeSlipNum = saved.slip.mid(1, saved.slip.size() - 2);
    }
}

QString savedNumbers(const SaveOutcome& outcome)
{
    QStringList numbers;
    for (const SavedSlip& saved : outcome.slips)
        numbers << saved.slip;
    if (numbers.isEmpty() && !outcome.lastSlip.isEmpty())
        numbers << outcome.lastSlip;
    return numbers.join(QStringLiteral(", "));
}

QString completionMessage(const SaveOutcome& outcome, bool unified)
{
    const QString head = QStringLiteral("Saving completed...ChargeSlip No. : ");
    if (!unified)
        return head + outcome.lastSlip;
    // The sections in the order of the message, with their tags.
    static const char* const kOrder[][2] = {{"XRAY", "(XR) "},   {"CTSCAN", "(CT) "}, {"ULTRA", "(US) "},
                                            {"MRI", "(MI) "},    {"MAMMO", "(MM) "},  {"NUCLEAR", "(NU) "},
                                            {"OBULTRA", "(WC) "}};
    // Every entry ends with a line break but the OB ultrasound's, the last.
    QString text = head + u'\n';
    for (const auto& [code, tag] : kOrder)
        for (const SavedSlip& saved : outcome.slips)
            if (QLatin1String(saved.section->code) == QLatin1String(code)) {
                text += QLatin1String(tag) + saved.slip;
                if (QLatin1String(code) != QLatin1String("OBULTRA"))
                    text += u'\n';
            }
    return text;
}

} // namespace talvir::requests
