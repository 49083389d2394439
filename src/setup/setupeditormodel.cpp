/*
 * Holds the setup editor's controls as plain state keyed by control name, and turns stored values
 * into that state and back. load() fills the controls from the section's row, the session and the
 * workstation's values, then keeps a snapshot; click() changes them and keeps exclusive and
 * dependent boxes consistent. refusal() judges the result, while record() and revenueCodes() read
 * it back as storable text without judging it. Comparing the controls with the snapshot tells
 * which fields the user left alone, so load() has to come before any question about changes.
 */
#include "setup/setupeditormodel.h"
#include "common/sections.h"
#include "common/session.h"
#include <QTime>

namespace talvir::setup {

namespace {

const QString kUnified = QStringLiteral("chkUnifiedSection");
const QString kByDepartment = QStringLiteral("chkByDepartment");
const QString kByModality = QStringLiteral("chkRequestByModality");
const QString kDefaultModality = QStringLiteral("chkDefaultModality");
const QString kAutoLock = QStringLiteral("chkAutoLock");
const QString kAutoLockMinutes = QStringLiteral("txtAutoLock");

// Appends _0 to _6 to the name, so optDepartment gives optDepartment_0 up to optDepartment_6. The
// place in the list is the option's index, which selectOption() and selectedOption() work with.
QStringList indexedNames(const char* name)
{
    QStringList l;
    for (int i = 0; i < 7; ++i)
        l << QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i);
    return l;
}

// The three result formats exclude each other.
const char* const kFormats[] = {"chkFormatted", "chkNarrative", "chkSelectFormat"};

// What a time box shows of a stored time of day, and back.
QString shownTime(const QString& stored)
{
    // Keeps hours and minutes only: "08:30:00" shows as "08:30". Stored seconds are therefore not
    // in the box, and record() would write them as 00.
    return stored.isEmpty() ? QString() : stored.left(5);
}
// Tries the formats in turn and takes the first that fits: "8:05" fits the first, "17:30:15" only
// one with seconds. Empty or unreadable text gives nothing, which refusal() and record() each
// handle in their own way.
std::optional<QTime> typedTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"H:mm", "HH:mm", "H:mm:ss", "HH:mm:ss"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// A null result means that the field is no option group; load(), leftAlone() and record() ask this
// first and go by the field's encoding only then.
const OptionChoice* choiceOf(const QString& field)
{
    for (const auto& c : optionChoices())
        if (field == QLatin1String(c.field))
            return &c;
    return nullptr;
}

} // namespace

// In each entry the value and the option at the same index belong together, and the last text is
// what record() writes when no option is ticked. Groups of two end in a null pointer, which every
// loop over them must test before making a string of it.
const std::array<OptionChoice, 4>& optionChoices()
{
    static const std::array<OptionChoice, 4> list = {{
        {"CashBasis", {"1", "2", "3"}, {"rbtnCashRate", "rbtnOPDRate", "rbtnSocRate"}, "2"},
        {"company", {"1", "2", "3"}, {"rbtnCompanyEnabled", "rbtnCompanyDisabled", "rbtnRateH"}, "2"},
        {"PAcs", {"True", "False", nullptr}, {"OptEnable", "OptDisable", nullptr}, ""},
        {"FileNoSetup", {"True", "False", nullptr}, {"optPerSection", "OptAll", nullptr}, ""},
    }};
    return list;
}

const QStringList& SetupEditorModel::departmentOptions()
{
    static const QStringList l = indexedNames("optDepartment");
    return l;
}
const QStringList& SetupEditorModel::workstationDepartmentOptions()
{
    static const QStringList l = indexedNames("optByDepartment");
    return l;
}
// The order is shared with revenueBoxSections() and with the arrays of revenue codes that are read
// and saved. Moving a name here alone would put a code under another section.
const QStringList& SetupEditorModel::revenueBoxes()
{
    static const QStringList l = {"txtXRay", "txtCTScan", "txtUltraSound", "txtMRI", "txtOBUltraSound", "txtNuclear",
                                  "txtMammography"};
    return l;
}

SetupEditorModel::SetupEditorModel()
{
    // As built: every box cleared, the rate boxes "0", the result font
    // Courier New 12, the default revenue ids, the minutes "1".
    for (const auto& f : sectionSetupFields())
        if (f.control && f.encoding == SetupEncoding::Number)
            controls_[QLatin1String(f.control)].text = QStringLiteral("0");
    controls_[QStringLiteral("txtFontSize")].text = QStringLiteral("12");
    controls_[QStringLiteral("txtFont")].text = QStringLiteral("Courier New");
    // Has to follow the loop above, so that this box ends empty even where the loop gave it a "0".
    controls_[QStringLiteral("txtCompanyMarkup")].text.clear();
    controls_[kAutoLockMinutes].text = QStringLiteral("1");
    const auto& boxes = revenueBoxes();
    for (int i = 0; i < 7; ++i)
        controls_[boxes[i]].text = QLatin1String(revenueBoxSections()[size_t(i)]->fallbackRevenueId);
    // The department options stay off until departmentMode() turns them on.
    for (const QString& o : workstationDepartmentOptions())
        enable(o, false);
    applyDependentBoxes();
}

// A control that was never set reads as a default state and is not added to the map. The reference
// may point into controls_, so don't hold it across a change to the controls.
const ControlState& SetupEditorModel::state(const QString& control) const
{
    static const ControlState none;
    const auto it = controls_.constFind(control);
    return it == controls_.constEnd() ? none : *it;
}

// An index outside the group, such as -1, unticks every option; load() relies on this for a
// department it cannot match.
void SetupEditorModel::selectOption(const QStringList& group, int index)
{
    for (int i = 0; i < group.size(); ++i)
        tick(group[i], i == index);
}

// Gives the first ticked option, or -1 when none is.
int SetupEditorModel::selectedOption(const QStringList& group) const
{
    for (int i = 0; i < group.size(); ++i)
        if (checked(group[i]))
            return i;
    return -1;
}

// -1 stands both for all-sections mode and for a department mode with no option ticked.
int SetupEditorModel::chosenDepartment() const
{
    return checked(kByDepartment) ? selectedOption(workstationDepartmentOptions()) : -1;
}

// "By Department *": one department, the modality boxes cleared and off. The
// department shown stays; none shown takes the section being edited, never a
// silent X-ray.
void SetupEditorModel::departmentMode()
{
    // Uses tick() and not click(), because a click on either mode box leads back into this method
    // and would never end.
    tick(kByDepartment, true);
    tick(kUnified, false);
    const auto& options = workstationDepartmentOptions();
    for (const QString& o : options)
        enable(o, true);
    // An index below 0 is raised to 0, since selectOption() would otherwise leave the group with
    // nothing ticked.
    if (selectedOption(options) < 0)
        selectOption(options, std::max(0, setupOptionOf(sectionCode_)));
    for (const QString& b : {kByModality, kDefaultModality}) {
        tick(b, false);
        enable(b, false);
    }
}

// "Unified *": every section, no department, the modality boxes on as they were.
void SetupEditorModel::allSectionsMode()
{
    tick(kUnified, true);
    tick(kByDepartment, false);
    // The chosen department is forgotten here. With option 5 ticked and a section whose option is
    // 3, going to all sections and back ends on option 3.
    for (const QString& o : workstationDepartmentOptions()) {
        enable(o, false);
        tick(o, false);
    }
    enable(kByModality, true);
    enable(kDefaultModality, true);
}

void SetupEditorModel::applyDependentBoxes()
{
    // The dependent box can be used only while its master is ticked and loses its own tick with
    // it. Ticking the master again does not bring that tick back.
    const auto follow = [this](const char* master, const char* dependent) {
        const bool on = checked(QLatin1String(master));
        enable(QLatin1String(dependent), on);
        if (!on)
            tick(QLatin1String(dependent), false);
    };
    follow("chkFilm", "chkFilmStockCard");
    follow("chkResultDirectPrint", "chkResultPrintOptions");
    const bool lock = checked(kAutoLock);
    // Switching the lock off discards the typed minutes: 15 becomes "1" and is still "1" when the
    // lock is ticked again.
    enable(kAutoLockMinutes, lock);
    if (!lock)
        controls_[kAutoLockMinutes].text = QStringLiteral("1");
}

void SetupEditorModel::click(const QString& control, bool on)
{
    // The two mode boxes are opposites: unticking one acts as ticking the other, so a click on
    // either leaves exactly one mode chosen.
    if (control == kByDepartment) {
        on ? departmentMode() : allSectionsMode();
        return;
    }
    if (control == kUnified) {
        on ? allSectionsMode() : departmentMode();
        return;
    }
    for (const QStringList* group : {&workstationDepartmentOptions(), &departmentOptions()})
        if (group->contains(control)) {
            // Only the option going on matters, as it clears the rest of its group. Acting on the
            // one going off could leave the group empty.
            if (on)
                selectOption(*group, int(group->indexOf(control)));
            return;
        }
    for (const auto& c : optionChoices())
        for (const char* o : c.options)
            if (o && control == QLatin1String(o)) {
                if (on)
                    for (const char* other : c.options)
                        if (other)
                            tick(QLatin1String(other), QLatin1String(other) == control);
                return;
            }
    // From here on it is an ordinary check box. Ticking a result format clears the other two, but
    // unticking one leaves the others as they are, so all three may be off.
    tick(control, on);
    if (on)
        for (const char* f : kFormats)
            if (control == QLatin1String(f))
                for (const char* other : kFormats)
                    if (QLatin1String(other) != control)
                        tick(QLatin1String(other), false);
    applyDependentBoxes();
}

void SetupEditorModel::load(const QString& sectionCode, const std::optional<SectionSetup>& row, const Session& s,
                            const WorkstationValues& w)
{
    // Set before anything else because departmentMode(), called further down, falls back on this
    // section.
    sectionCode_ = sectionCode;
    selectOption(departmentOptions(), setupOptionOf(sectionCode));
    for (const auto& f : sectionSetupFields()) {
        if (!f.control)
            continue;
        const QString field = QLatin1String(f.name);
        const QString control = QLatin1String(f.control);
        // What the field shows: the row's value; without a row, what the
        // field's no-row entry says.
        std::optional<QString> value;
        if (row)
            value = row->value(field);
        else if (f.missing == WhenMissing::Value)
            value = QLatin1String(f.missingValue);
        else if (f.missing == WhenMissing::Emptied)
            value = QString();
        // The session holds the ResultEdit value as a number, so it is converted here; other
        // fields of this kind are read through the member pointer in their table entry.
        if (!row && f.missing == WhenMissing::SessionValue)
            value = field == u"ResultEdit" ? QString::number(s.gResultEdit) : s.*f.text;
        if (const OptionChoice* choice = choiceOf(field)) {
            // Whether or not a row came, the two Boolean groups and the
            // company choice always show one option.
            const QString v = value.value_or(QString());
            const bool anyOther = field == u"company" || field == u"FileNoSetup";
            int index = -1;
            for (int i = 0; i < 3; ++i)
                if (choice->values[size_t(i)] && v == QLatin1String(choice->values[size_t(i)]))
                    index = i;
            // A company value outside "1" to "3", or none, selects index 2 (rbtnRateH); a
            // FileNoSetup that is neither "True" nor "False" selects index 1 (OptAll).
            if (index < 0 && anyOther)
                index = field == u"company" ? 2 : 1;
            if (index < 0 && field == u"PAcs" && !row)
                index = 1;
            // With no value at all, CashBasis and PAcs keep the ticks they had. A CashBasis value
            // that matches nothing leaves index -1 and clears its group.
            if (value || anyOther)
                for (int i = 0; i < 3; ++i)
                    if (choice->options[size_t(i)])
                        tick(QLatin1String(choice->options[size_t(i)]), i == index);
            continue;
        }
        // Without a value the control keeps what it showed, which on a first load is the
        // constructor's default.
        if (!value)
            continue;
        switch (f.encoding) {
        // The comparison is exact: a flag is on only for "1" and a Boolean only for "True"; any
        // other text unticks the box.
        case SetupEncoding::Flag:
            tick(control, *value == u"1");
            break;
        case SetupEncoding::Boolean:
            tick(control, *value == u"True");
            break;
        case SetupEncoding::TimeOfDay:
            controls_[control].text = shownTime(*value);
            break;
        default:
            controls_[control].text = *value;
        }
    }
    loadedFileNumber_ = text(QStringLiteral("txtFileNo")).trimmed();

    // Without an access row the three boxes stay as they are.
    if (w.accessRowFound) {
        tick(QStringLiteral("chkResultEntry"), w.resultEntry);
        tick(QStringLiteral("chkCharging"), w.charging);
        tick(QStringLiteral("chkPrevResults"), w.prevResults);
    }

    // The workstation's mode: a department kept in its settings, else all
    // sections as the row says, else neither.
    const auto& options = workstationDepartmentOptions();
    if (!w.radiologyDepartment.isEmpty()) {
        int index = -1;
        // Compares the stored id with the session's revenue id of each section; if two sections
        // share it, the later one wins.
        for (int i = 0; i < 7; ++i)
            if (s.*setupOptionSections()[size_t(i)]->revenueId == w.radiologyDepartment)
                index = i;
        // Has to come before departmentMode(), which keeps a ticked option and otherwise picks the
        // edited section. In the other order an unmatched id would clear that pick again.
        selectOption(options, index);
        departmentMode();
    } else {
        // No department of its own: the workstation serves every section, as
        // the main window reads it, whatever the rows' flag says.
        allSectionsMode();
    }

    tick(QStringLiteral("chkAutoPacs"), w.autoPacs);
    tick(QStringLiteral("chkBonzi"), w.bonzi);
    tick(QStringLiteral("chkMerlin"), w.merlin);
    tick(QStringLiteral("chkResultDirectPrint"), w.directPrint);
    tick(QStringLiteral("chkResultInsertExam"), w.insertExam);
    tick(QStringLiteral("chkResultPrintOptions"), w.printOptions);
    // Ticked after the mode is set, because departmentMode() clears both modality boxes.
    tick(kByModality, w.requestByModality);
    tick(kDefaultModality, w.defaultModality);
    tick(QStringLiteral("chkNotify"), w.notify);
    if (w.revenueCodes)
        for (int i = 0; i < 7; ++i)
            controls_[revenueBoxes()[i]].text = (*w.revenueCodes)[size_t(i)];
    controls_[QStringLiteral("txtPACSPath")].text = w.pacsPath;
    controls_[QStringLiteral("txtPACSPathVbs")].text = w.pacsPathVbs;
    controls_[QStringLiteral("txtPACSUsername")].text = w.pacsUserName;
    controls_[QStringLiteral("txtPACSPassword")].text = w.pacsPassword;
    // A stored print option without direct printing cannot be shown ticked.
    const bool printOptions = checked(QStringLiteral("chkResultPrintOptions"));
    // May change what was just loaded: a row without the auto-lock and with "0" minutes shows "1"
    // from here on.
    applyDependentBoxes();
    if (checked(QStringLiteral("chkResultDirectPrint")))
        tick(QStringLiteral("chkResultPrintOptions"), printOptions);
    // Taken last, so that the adjustments load() makes itself don't count as the user's changes.
    loaded_ = controls_;
    rowRead_ = row.has_value();
}

// Compares tick and text but not whether the control is enabled. A value changed and then put back
// counts as unchanged.
bool SetupEditorModel::changed(const QString& control) const
{
    static const ControlState none;
    const ControlState& now = state(control);
    const auto it = loaded_.constFind(control);
    const ControlState& then = it == loaded_.constEnd() ? none : *it;
    return now.checked != then.checked || now.text != then.text;
}

// The field must have a control. An option group counts as touched when any of its options
// changed. The minutes also follow the lock: with 1 stored, unticking the lock leaves the box at
// "1", yet "0" has to be written.
bool SetupEditorModel::leftAlone(const SetupField& f) const
{
    const QString field = QLatin1String(f.name);
    if (const OptionChoice* choice = choiceOf(field)) {
        for (const char* o : choice->options)
            if (o && changed(QLatin1String(o)))
                return false;
        return true;
    }
    // The minutes are written as "0" without the auto-lock.
    if (field == u"AutoLockTime" && changed(kAutoLock))
        return false;
    return !changed(QLatin1String(f.control));
}

QStringList SetupEditorModel::fieldsLeftAlone() const
{
    QStringList fields;
    // Without a stored row there is nothing to keep, so the list is empty and every field is
    // judged and written.
    if (!rowRead_)
        return fields;
    for (const auto& f : sectionSetupFields())
        if (f.control && leftAlone(f))
            fields << QLatin1String(f.name);
    return fields;
}

// Covers each field that has a control, including those left alone; fieldsLeftAlone() tells them
// apart.
SectionSetup SetupEditorModel::record() const
{
    SectionSetup r;
    for (const auto& f : sectionSetupFields()) {
        if (!f.control)
            continue;
        const QString field = QLatin1String(f.name);
        const QString control = QLatin1String(f.control);
        if (const OptionChoice* choice = choiceOf(field)) {
            QString v = QLatin1String(choice->noneSelected);
            for (int i = 0; i < 3; ++i)
                if (choice->options[size_t(i)] && checked(QLatin1String(choice->options[size_t(i)])))
                    v = QLatin1String(choice->values[size_t(i)]);
            r.set(field, v);
            continue;
        }
        switch (f.encoding) {
        case SetupEncoding::Flag:
            r.set(field, checked(control) ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case SetupEncoding::Boolean:
            r.set(field, checked(control) ? QStringLiteral("True") : QStringLiteral("False"));
            break;
        case SetupEncoding::TimeOfDay: {
            // "8:05" is stored as "08:05:00". Text that is no time becomes empty, which refusal()
            // lets pass only for a field left alone.
            const auto t = typedTime(text(control));
            r.set(field, t ? t->toString(QStringLiteral("HH:mm:ss")) : QString());
            break;
        }
        // These are trimmed, so " 12.5 " is stored as "12.5"; texts in the default case keep their
        // spaces.
        case SetupEncoding::Number:
        case SetupEncoding::Operator:
        case SetupEncoding::WholeNumber:
            r.set(field, text(control).trimmed());
            break;
        default:
            r.set(field, text(control));
        }
    }
    // Without the auto-lock the minutes are "0", whatever the box shows.
    if (!checked(kAutoLock))
        r.set(QStringLiteral("AutoLockTime"), QStringLiteral("0"));
    return r;
}

std::array<QString, 7> SetupEditorModel::revenueCodes() const
{
    std::array<QString, 7> ids;
    for (int i = 0; i < 7; ++i)
        ids[size_t(i)] = text(revenueBoxes()[i]).trimmed();
    return ids;
}

// Returns the first problem found, with the control it belongs to, or nothing when the save may go
// on. Ask it before using record(), which turns unreadable input into text without complaint.
std::optional<SetupRefusal> SetupEditorModel::refusal() const
{
    // A value left as it was read is saved as stored and is not judged again.
    const QStringList leftAlone = fieldsLeftAlone();
    // The mark-ups, the company mark-up and the file number.
    for (const auto& f : sectionSetupFields()) {
        if (!f.control || (f.encoding != SetupEncoding::Number && f.encoding != SetupEncoding::Operator) ||
            leftAlone.contains(QLatin1String(f.name)))
            continue;
        const QString control = QLatin1String(f.control);
        if (!isStorableSetupText(f.encoding, text(control)))
            return SetupRefusal{f.encoding == SetupEncoding::Number
                                    ? QStringLiteral("\"%1\" is not a rate: type a number such as 12.5.").arg(text(control))
                                    : QStringLiteral("\"%1\" is not an operator: type +, -, * or /.").arg(text(control)),
                                control};
    }
    // The list of fields left alone holds field names while this loop runs over control names,
    // hence the translation between them.
    for (const char* control : {"dtRegFrom", "dtRegTo"})
        if (!typedTime(text(QLatin1String(control))) &&
            !leftAlone.contains(QLatin1String(control) == u"dtRegFrom" ? QStringLiteral("BeyondRegHrsFrom")
                                                                        : QStringLiteral("BeyondRegHrsTo")))
            return SetupRefusal{QStringLiteral("Type the %1 of the regular hours as a time of day (hh:mm).")
                                    .arg(QLatin1String(control) == u"dtRegFrom" ? QStringLiteral("start (From)")
                                                                                 : QStringLiteral("end (To)")),
                                QLatin1String(control)};
    if (fileNumberChanged() && !isStorableSetupText(SetupEncoding::WholeNumber, text(QStringLiteral("txtFileNo"))))
        return SetupRefusal{QStringLiteral("The file number must be a whole number."), QStringLiteral("txtFileNo")};
    const QString edits = text(QStringLiteral("txtResultEdit")).trimmed();
    bool ok = false;
    const int n = edits.toInt(&ok);
    // Accepts 0 to 32767; an empty box, "-1" and "32768" are refused unless the field was left
    // alone.
    if ((!ok || n < 0 || n > 32767) && !leftAlone.contains(QStringLiteral("ResultEdit")))
        return SetupRefusal{QStringLiteral("No. of Result Edits: must be a whole number."),
                            QStringLiteral("txtResultEdit")};
    if (checked(kAutoLock)) {
        // Judged only with the lock ticked, since the minutes are otherwise saved as "0". An empty
        // box, "0" and "1.5" are refused.
        const int minutes = text(kAutoLockMinutes).trimmed().toInt(&ok);
        if (!ok || minutes < 1)
            return SetupRefusal{QStringLiteral("Invalid value for autolock time!"), kAutoLockMinutes};
    }
    const auto ids = revenueCodes();
    for (int i = 0; i < 7; ++i) {
        if (ids[size_t(i)].isEmpty())
            return SetupRefusal{QStringLiteral("Invalid Revenue Code"), revenueBoxes()[i]};
        // Each code is compared with those before it, ignoring case: "ab1" in the first box and
        // "AB1" in the fourth are refused, and the refusal names the fourth box.
        for (int j = 0; j < i; ++j)
            if (ids[size_t(j)].compare(ids[size_t(i)], Qt::CaseInsensitive) == 0)
                return SetupRefusal{QStringLiteral("The revenue code %1 is given to two sections.").arg(ids[size_t(i)]),
                                    revenueBoxes()[i]};
    }
    return std::nullopt;
}

} // namespace talvir::setup
