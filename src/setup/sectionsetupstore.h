#pragma once
#include "lookups/sectionsetuprecord.h"
#include "setup/setupeditormodel.h"
#include <QVariantList>
#include <array>
#include <optional>

namespace talvir {
struct Session;
namespace db {
class Database;
}
} // namespace talvir

// Reading and saving what the setup editor shows: the section's setup row,
// the workstation's access row and registry options, the whole-database
// switches and the section revenue codes.
namespace talvir::setup {

// The section's setup row; nothing when it has none.
std::optional<SectionSetup> loadSetupRow(db::Database& d, const QString& revenueId);
// The workstation's access row, its registry options and the revenue codes.
WorkstationValues loadWorkstationValues(db::Database& d, const QString& windowsUser);

// Everything one save writes to the database.
struct SetupSave {
    QString revenueId;
    SectionSetup record;
    bool fileNumberChanged = false;
    QString user;          // recorded with the row: the approver, or the logged-in user
    QString administrator; // who allowed the change: an administrator who saves or gave the password
    QString windowsUser;
    bool resultEntry = false, charging = false, prevResults = false;
    bool unified = false, chargePersonal = false;
    std::array<QString, 7> revenueCodes; // box order
    // What the user left as it was read is written back as it was, or not at
    // all: the row's fields left alone go as nothing (the write keeps them),
    // and the access row, the two switches of every row and the revenue codes
    // are written only when their boxes changed.
    QStringList fieldsLeftAlone;
    bool accessChanged = true, unifiedChanged = true, chargePersonalChanged = true, revenueCodesChanged = true;
};
SetupSave saveOf(const SetupEditorModel& m, const Session& s, const QString& administrator);

// Whether the control holds a setting of this workstation alone (its access
// row, its department, its own display and printing options): a save of it
// counts on no other workstation.
bool isWorkstationOwn(const QString& control);

// The setup write's arguments (mode first); an unchanged file number goes as
// an empty text, which leaves the series alone, and a field left alone as a
// null, which leaves the column as stored.
QVariantList setupWriteArguments(const SetupSave& save);
// The write as the user action log records it: the procedure and its
// arguments, apostrophes shown as backquotes.
QString setupWriteText(const SetupSave& save);

// Writes the save in one transaction: the setup row, the access row, the
// all-sections and personal-account switches of every row, the revenue
// codes. Throws on any failure or refusal, having written nothing; an
// administrator that is none, or neither the user nor the approver whose
// password the session checked, is refused (db::NoRightError).
void saveSectionSetup(db::Database& d, const SetupSave& save);

// After the commit: the workstation's registry options that the user
// changed, then the session values the save puts into effect at once.
void storeWorkstationValues(const SetupEditorModel& m, const Session& s);
void applySavedSetup(const SetupEditorModel& m, Session& s);

} // namespace talvir::setup

namespace talvir::setup {
// Stores the picture file's bytes as the installation's background picture,
// allowed by the administrator named (as a setup save is). Throws, storing
// nothing, for a path that is empty, unreadable or no picture.
void storeBackgroundPicture(db::Database& d, const QString& path, const QString& administrator);
// The installation's background picture as stored: the picture's bytes,
// empty when none was ever stored.
QByteArray loadBackgroundPicture(db::Database& d);
// How many pictures this program has stored since it started: the main
// window reads the picture again when the count has moved, and otherwise
// keeps the one it read.
int backgroundPictureStores();
// The PACS viewer's settings of this workstation; the password goes to the
// secrets store.
void storePacsSettings(const QString& path, const QString& pathVbs, const QString& userName, const QString& password);
} // namespace talvir::setup
