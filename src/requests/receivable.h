#pragma once
#include "requests/inpatientsave.h"
#include <QString>
#include <optional>

// Receivable entry's look-ups beside its save (receivablesave.h): the fact
// of the admission that its pricing needs beyond the in-patient facts, and
// the patient's film file number. Each takes the connection it reads, so a
// form calls them with the user's connection and holds no SQL.
namespace talvir::requests {

// At a site that prices admission type 9 by Rate F (site "QRM"), whether the
// admission is of that type. Always false elsewhere: no query at all.
bool isAdmissionType9(db::Database& d, const QString& admNo, const QString& siteCode);

// --- Film file numbers -------------------------------------------------------------

// The key the patient's file number is kept under: "XM" for an exam whose
// folders are filed under the mammography key (ModFunc::CheckSectionID of
// the current exam), else the current section's revenue id. A number is
// proposed from, and drawn from, the series of its own key only.
QString receivableFileNumberKey(const Session& s);

// The number the key's series gives next, only proposed: nothing moves until
// the number is stored. Empty when the key keeps no series.
QString proposeReceivableFileNumber(db::Database& d, const QString& key);

// Why the box's number cannot be stored: a blank or empty box ("No file
// number found!"). Nothing when it can.
std::optional<QString> receivableFileNumberRefusal(const QString& number);

// Stores the patient's number under `key` in one transaction of its own. A
// proposed number (`proposed`) is drawn from the key's series as it is
// stored, in one statement, so two workstations never store the same one
// (a number another patient took by hand meanwhile is passed over); a typed
// or picked number is stored as typed and moves no series. Throws
// db::DbError for a blank number, for a number another patient holds
// (FileNumberHeld, naming the holder) and for a key without a series to draw
// from. The number stored.
QString storeReceivableFileNumber(db::Database& d, const QString& key, const QString& number, bool proposed,
                                  const FilePatient& patient);

} // namespace talvir::requests
