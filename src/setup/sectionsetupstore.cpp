/*
 * Carries the section setup between the database, the workstation's settings, the editor model and
 * the session. Opening reads the setup row and the workstation's values; for a save, saveOf copies
 * the model and session into a SetupSave, which saveSectionSetup writes in one transaction. After
 * that commit, storeWorkstationValues and applySavedSetup bring the workstation's settings and the
 * running session into line with the same model. The background picture and the PACS settings have
 * their own store functions and take no part in that transaction.
 */
#include "setup/sectionsetupstore.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/workstationsettings.h"
#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "server/setupwrite.h"
#include "suite/currentuser.h"
#include <algorithm>

namespace talvir::setup {

namespace {

// The first argument of these procedures chooses the operation, and the codes differ between them:
// Sp_RadioSetup reads with "1" and writes with "2", while Sp_RadioAccess reads with "2" and writes
// with "1".
constexpr QLatin1String kSetup("Radiology..Sp_RadioSetup");
constexpr QLatin1String kAccess("Radiology..Sp_RadioAccess");
constexpr QLatin1String kRevenueCodes("Radiology..spRadio_SaveRevenueCodes");
// The position in this list is the index of the code in the seven-element array that
// loadWorkstationValues fills, so reordering the names would move codes to other boxes.
const char* const kRevenueColumns[] = {"XRay", "CTScan", "Ultrasound", "MRI", "OBUltraSound", "Nuclear", "Mammography"};

constexpr QLatin1String kAllSectionsSwitches("Radiology..spRadio_SaveAllSectionsSwitches");

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

std::optional<SectionSetup> loadSetupRow(db::Database& d, const QString& revenueId)
{
    const db::Result r = d.call(kSetup, {QStringLiteral("1"), revenueId});
    if (r.empty())
        return std::nullopt;
    return SectionSetup::fromRow(r.first());
}

// Gathers values from three places: the access row found by Windows user, the workstation's own
// settings, and the revenue codes table. It only reads.
WorkstationValues loadWorkstationValues(db::Database& d, const QString& windowsUser)
{
    using namespace workstation;
    WorkstationValues w;
    const db::Result access = d.call(kAccess, {QStringLiteral("2"), windowsUser});
    // Without a row the workstation has no access, as the main window treats
    // it: the boxes show that, and a save writes it as shown.
    if (!access.empty()) {
        const db::Row& row = access.first();
        // Lets the caller tell a missing row from a row whose switches are all off.
        w.accessRowFound = true;
        // Only the exact text "1" counts as on; an empty text or "0" reads as off.
        w.resultEntry = row.text(QStringLiteral("ResultEntry")) == u"1";
        w.charging = row.text(QStringLiteral("Charging")) == u"1";
        w.prevResults = row.text(QStringLiteral("PrevResults")) == u"1";
    }
    w.radiologyDepartment = radiologyDepartment.get().trimmed();
    w.autoPacs = autoShowPacs.get() == u"1";
    const Options o = readOptions();
    w.bonzi = o.bonzi;
    w.merlin = o.merlin;
    w.directPrint = o.directPrint;
    w.insertExam = o.insertExam;
    w.printOptions = o.printOptions;
    w.requestByModality = o.requestByModality;
    w.defaultModality = defaultModalityOnMainMenu.get();
    w.notify = notifyOnIntro.get();
    w.pacsPath = pacsPathKey.get();
    w.pacsPathVbs = pacsPathVbsKey.get();
    w.pacsUserName = pacsUserName.get();
    w.pacsPassword = pacsPassword.get();
    const db::Result codes = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbradiorevenuecodes"));
    if (!codes.empty()) {
        // Only the first row is used. The codes are assigned only when a row exists, so having no
        // row stays distinct from having seven empty codes.
        std::array<QString, 7> ids;
        for (int i = 0; i < 7; ++i)
            ids[size_t(i)] = codes.first().text(QLatin1String(kRevenueColumns[i]));
        w.revenueCodes = ids;
    }
    return w;
}

// Takes a snapshot for saveSectionSetup without touching the database. The changed marks are
// copied along with the values, because they decide later which procedures are called.
SetupSave saveOf(const SetupEditorModel& m, const Session& s, const QString& administrator)
{
    SetupSave save;
    // An unknown section code leaves the revenue id empty, and saveSectionSetup then refuses the
    // save before it opens a transaction.
    const SectionInfo* sec = sectionByCode(s.gSectionCode);
    save.revenueId = sec ? s.*sec->revenueId : QString();
    save.record = m.record();
    save.fileNumberChanged = m.fileNumberChanged();
    // The approver while saves are confirmed, as the box now says.
    save.user = m.checked(QStringLiteral("chkLoginID")) ? s.gApproverCode
                                                         : (s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode);
    save.administrator = administrator;
    save.windowsUser = s.gWindowsUser;
    save.resultEntry = m.checked(QStringLiteral("chkResultEntry"));
    save.charging = m.checked(QStringLiteral("chkCharging"));
    save.prevResults = m.checked(QStringLiteral("chkPrevResults"));
    save.unified = m.checked(QStringLiteral("chkUnifiedSection"));
    save.chargePersonal = m.checked(QStringLiteral("chkChargePersonal"));
    save.revenueCodes = m.revenueCodes();
    save.fieldsLeftAlone = m.fieldsLeftAlone();
    // True when at least one control of the group was changed. The group is then written whole:
    // changing only chkCharging still sends all three access switches, the other two as their
    // boxes show them.
    const auto anyChanged = [&m](const QStringList& controls) {
        return std::any_of(controls.cbegin(), controls.cend(), [&m](const QString& c) { return m.changed(c); });
    };
    save.accessChanged = anyChanged({QStringLiteral("chkResultEntry"), QStringLiteral("chkCharging"),
                                     QStringLiteral("chkPrevResults")});
    // The two switches kept for all sections have separate marks, so changing one doesn't write
    // the other.
    save.unifiedChanged = m.changed(QStringLiteral("chkUnifiedSection"));
    save.chargePersonalChanged = m.changed(QStringLiteral("chkChargePersonal"));
    save.revenueCodesChanged = anyChanged(SetupEditorModel::revenueBoxes());
    return save;
}

// Tells whether a control's value belongs to this workstation alone. The name must match exactly,
// including case; an unknown name gives false.
bool isWorkstationOwn(const QString& control)
{
    // What saveSectionSetup writes to the workstation's access row and what
    // storeWorkstationValues keeps in the workstation's settings; "Unified"
    // is every section's as well, so it is not here.
    static const QStringList own = [] {
        QStringList controls{QStringLiteral("chkResultEntry"),      QStringLiteral("chkCharging"),
                             QStringLiteral("chkPrevResults"),      QStringLiteral("chkByDepartment"),
                             QStringLiteral("chkAutoPacs"),         QStringLiteral("chkBonzi"),
                             QStringLiteral("chkMerlin"),           QStringLiteral("chkResultDirectPrint"),
                             QStringLiteral("chkResultInsertExam"), QStringLiteral("chkResultPrintOptions"),
                             QStringLiteral("chkRequestByModality"), QStringLiteral("chkDefaultModality"),
                             QStringLiteral("chkNotify")};
        return controls + SetupEditorModel::workstationDepartmentOptions();
    }();
    return own.contains(control);
}

// Builds the positional arguments for writing the setup row. The order comes from
// server::setupWriteArguments(), so each name there must yield exactly one value, even when there
// is nothing to send, or the later values would shift. The administrator isn't included;
// saveSectionSetup appends it.
QVariantList setupWriteArguments(const SetupSave& save)
{
    QVariantList args{QStringLiteral("2")};
    for (const char* name : server::setupWriteArguments()) {
        const QString field = QLatin1String(name);
        // The first matching case wins. An empty name holds its position with an empty text, an
        // unchanged FileNumber also goes as an empty text, and a field left alone goes as a null
        // value. An unchanged FileNumber that is also left alone therefore goes as empty text, not
        // null.
        if (field == QLatin1String(server::kSetupWriteRevenueId))
            args << save.revenueId;
        else if (field == QLatin1String(server::kSetupWriteUser))
            args << save.user;
        else if (field.isEmpty())
            args << QString();
        else if (field == u"FileNumber" && !save.fileNumberChanged)
            args << QString();
        else if (save.fieldsLeftAlone.contains(field))
            args << QVariant();
        else
            args << save.record.value(field);
    }
    return args;
}

// Renders the same arguments as readable text; the write itself passes them as values and doesn't
// use this string. A null argument appears as '', just like an empty one.
QString setupWriteText(const SetupSave& save)
{
    QStringList quoted;
    // An apostrophe inside a value becomes a backquote so that it can't end the quoted text:
    // O'Neil is shown as 'O`Neil'.
    for (const QVariant& v : setupWriteArguments(save))
        quoted << u'\'' + v.toString().replace(u'\'', u'`') + u'\'';
    return QStringLiteral("Radiology..Sp_RadioSetup ") + quoted.join(QStringLiteral(", "));
}

// The setup row is written on every save, the other stores only when their marks are set. Nothing
// is committed before the last statement, so an exception on the way leaves the commit undone.
void saveSectionSetup(db::Database& d, const SetupSave& save)
{
    if (save.revenueId.trimmed().isEmpty())
        throw Failure(QStringLiteral("No section is chosen: the setup has no row to save."));
    // Each write names the administrator who allowed it: the procedures
    // accept only an administrator who saves or whose password was checked.
    const QString administrator = save.administrator.trimmed();
    db::Transaction t(d);
    d.call(kSetup, setupWriteArguments(save) << administrator);
    if (save.accessChanged)
        d.call(kAccess, {QStringLiteral("1"), save.windowsUser, flagText(save.resultEntry), flagText(save.charging),
                         flagText(save.prevResults), administrator});
    // An empty text stands for a switch that wasn't changed, which differs from "0" for one turned
    // off. Turning off only the unified switch sends "0", an empty text and the administrator.
    if (save.unifiedChanged || save.chargePersonalChanged)
        d.call(kAllSectionsSwitches,
               {save.unifiedChanged ? flagText(save.unified) : QString(),
                save.chargePersonalChanged ? flagText(save.chargePersonal) : QString(), administrator});
    if (save.revenueCodesChanged) {
        // The codes keep the order the model gives them, and the administrator follows as the last
        // argument.
        QVariantList codes;
        for (const QString& id : save.revenueCodes)
            codes << id;
        d.call(kRevenueCodes, codes << administrator);
    }
    t.commit();
}

// Writes workstation settings only, outside any database transaction, so it belongs after a
// successful saveSectionSetup. It relies on the model's changed marks, which must still be those
// of this save.
void storeWorkstationValues(const SetupEditorModel& m, const Session& s)
{
    using namespace workstation;
    // The workstation's department: one section's id in department mode,
    // empty for every section; "Unified *" wins. Written only when the mode
    // or the department was changed.
    QStringList mode{QStringLiteral("chkByDepartment"), QStringLiteral("chkUnifiedSection")};
    mode += SetupEditorModel::workstationDepartmentOptions();
    if (std::any_of(mode.cbegin(), mode.cend(), [&m](const QString& c) { return m.changed(c); })) {
        // A negative index means no department is chosen; in department mode the stored id then
        // stays as it is.
        const int department = m.chosenDepartment();
        if (m.checked(QStringLiteral("chkByDepartment"))) {
            if (department >= 0)
                radiologyDepartment.set(s.*setupOptionSections()[size_t(department)]->revenueId);
        } else {
            radiologyDepartment.set(QString());
        }
        // Must follow the department step: with both boxes ticked, the section's id is set first
        // and then replaced by the empty text.
        if (m.checked(QStringLiteral("chkUnifiedSection")))
            radiologyDepartment.set(QString());
    }
    // Each option as its box shows it, where the user changed the box; a
    // setting never stored stays unstored.
    const auto store = [&m](const char* control, const settings::Setting<bool>& setting) {
        if (m.changed(QLatin1String(control)))
            setting.set(m.checked(QLatin1String(control)));
    };
    // This setting is text, not a bool, so it can't go through store. Off is written as an empty
    // text, which loadWorkstationValues reads as off because it isn't "1".
    if (m.changed(QStringLiteral("chkAutoPacs")))
        autoShowPacs.set(m.checked(QStringLiteral("chkAutoPacs")) ? QStringLiteral("1") : QString());
    store("chkBonzi", showBonzi);
    store("chkMerlin", showMerlin);
    store("chkResultDirectPrint", directPrint);
    store("chkResultInsertExam", insertExam);
    store("chkResultPrintOptions", printOptions);
    store("chkRequestByModality", receiveRequestsByModality);
    store("chkDefaultModality", defaultModalityOnMainMenu);
}

// Copies the saved values into the running session. Unlike storeWorkstationValues, it doesn't look
// at the changed marks: the boxes are copied as they stand.
void applySavedSetup(const SetupEditorModel& m, Session& s)
{
    const SectionSetup r = m.record();
    // Every field with a session value that the save puts into effect:
    // the flags, then the texts.
    for (const auto& f : sectionSetupFields()) {
        // A field reaches the session only if it has a control and a flag or text member to
        // receive it. The session flag of isAllowChargePersonal is left as it was.
        const QString field = QLatin1String(f.name);
        if (f.flag && f.control && field != u"isAllowChargePersonal")
            s.*f.flag = r.isOn(field);
        if (f.text && f.control)
            s.*f.text = r.value(field);
    }
    s.gShowBonzi = m.checked(QStringLiteral("chkBonzi"));
    s.gShowMerlin = m.checked(QStringLiteral("chkMerlin"));
    s.gAccessResultEntry = m.checked(QStringLiteral("chkResultEntry"));
    s.gAccessCharging = m.checked(QStringLiteral("chkCharging"));
    s.gAccessPrevResults = m.checked(QStringLiteral("chkPrevResults"));
    s.gDirectPrint = m.checked(QStringLiteral("chkResultDirectPrint"));
    s.gInsertExam = m.checked(QStringLiteral("chkResultInsertExam"));
    s.gPrintOptions = m.checked(QStringLiteral("chkResultPrintOptions"));
    s.gReceiveRequestsByModality = m.checked(QStringLiteral("chkRequestByModality"));
    s.gAutoShowPacs = m.checked(QStringLiteral("chkAutoPacs"));
    s.gUnifiedSections = m.checked(QStringLiteral("chkUnifiedSection"));
    if (!m.checked(QStringLiteral("chkByDepartment")))
        s.gRadiologyDepartment.clear();
    // Text that is empty or not a number becomes 0.
    s.gResultEdit = r.value(QStringLiteral("ResultEdit")).toInt();
}

} // namespace talvir::setup

#include <QFile>
#include <QImage>
#include <atomic>

namespace talvir::setup {

namespace {
constexpr QLatin1String kBackgroundPicture("Radiology..Radiology_SaveBGImage");
// Counts the pictures this process has committed; atomic, so it can be read and raised from
// different threads.
std::atomic<int> storedPictures{0};
} // namespace

// The path, the reading and the picture format are checked before the transaction opens, so a bad
// file never reaches the database.
void storeBackgroundPicture(db::Database& d, const QString& path, const QString& administrator)
{
    if (path.trimmed().isEmpty())
        throw Failure(QStringLiteral("No picture is chosen."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("The picture %1 cannot be read: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // The decoding is only a test of the content, whatever the file's extension; the bytes stored
    // are the file's own, not a re-encoded image.
    if (QImage::fromData(bytes).isNull())
        throw Failure(QStringLiteral("The file %1 holds no picture.").arg(path));
    db::Transaction t(d);
    d.call(kBackgroundPicture, {QStringLiteral("2"), bytes, administrator.trimmed()});
    t.commit();
    // Raised only after the commit, so a failed store isn't counted.
    storedPictures.fetch_add(1);
}

// An empty result means either that there is no row or that the row's picture is empty.
QByteArray loadBackgroundPicture(db::Database& d)
{
    const db::Result r = d.call(kBackgroundPicture, {QStringLiteral("1")});
    if (r.empty())
        return {};
    return r.first().value(QStringLiteral("BGImage")).toByteArray();
}

int backgroundPictureStores()
{
    return storedPictures.load();
}

// Writes the four settings at once, without comparing them with the stored ones; an empty argument
// replaces what was there.
void storePacsSettings(const QString& path, const QString& pathVbs, const QString& userName, const QString& password)
{
    using namespace workstation;
    pacsPathVbsKey.set(pathVbs);
    pacsPathKey.set(path);
    pacsUserName.set(userName);
    pacsPassword.set(password);
}

} // namespace talvir::setup
