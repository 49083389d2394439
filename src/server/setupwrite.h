#pragma once
#include <QString>
#include <array>

// The section setup write, Radiology..Sp_RadioSetup mode "2": what each of
// its positional arguments after the mode carries. The procedure stores them
// by this list and the setup editor builds its call from it, so the two never
// disagree on a position.
namespace talvir::server {

// Arguments 2 to 70 of the write, in order: the revenue id (the row's key),
// then fields of the setup row by name, with two places that carry no field:
// the always-empty fourth argument and the fifth, the user who saves. One
// more follows them: the administrator who allowed the save.
inline constexpr const char* kSetupWriteRevenueId = "RevenueID";
inline constexpr const char* kSetupWriteEmpty = "";
inline constexpr const char* kSetupWriteUser = "(user)";
inline constexpr int kSetupWriteArguments = 69;
// The argument that names the user who saves (the mode is 0).
inline constexpr int kSetupUserArgument = 4;

const std::array<const char*, kSetupWriteArguments>& setupWriteArguments();

// The position of a field in the full argument list (the mode is 0): -1
// when the write does not carry it.
int setupWritePosition(const QString& field);

} // namespace talvir::server

namespace talvir::db {
class Database;
class Result;
class ProcArgs;
} // namespace talvir::db

namespace talvir::server {

// Sp_RadioSetup mode "1": the section's setup row with its file-number
// series (FileNoPrefix and FileNumber, kept with the series that issues the
// numbers).
db::Result readSectionSetupRow(db::Database& d, const QString& revenueId);
// Sp_RadioSetup mode "2": inserts or updates the section's row from the
// arguments. Flags and Booleans take "1"/"0" or "True"/"False"; an empty
// number is NULL; a rate, limit or count that is no number is refused. An
// empty file number leaves the section's series where it is, so that numbers
// issued since the editor read it are never given again.
db::Result writeSectionSetup(db::Database& d, const db::ProcArgs& a);

void registerSetup();
void registerSetupSchema();
void registerSetupProcedures();

} // namespace talvir::server
