#pragma once
#include <QString>

namespace talvir::server {

// The rate letter of an admission: the class of the room it lies in, as the
// room master (BUILD_FILE..tbCoroom) keeps it; the admission's own class
// (PATIENT_DATA..tbPatient.RoomClass) only where its room is not on file or
// its row there holds no class. The letter picks an exam's RateA to RateH
// and the reader's and professional fees of that class, so every form and
// procedure that prices an admission reads it through this one expression:
// a patient moved to a dearer room is charged by that room on every form,
// whatever class the admission was written with.
struct RateLetterSql {
    QString join;   // the room master, joined to the admission
    QString letter; // the letter, or NULL where neither has one
};

// For the admission row under `admission`; `room` names the room master in
// the join (an alias the statement does not use otherwise).
inline RateLetterSql admissionRateLetterSql(const QString& admission, const QString& room = QStringLiteral("rl"))
{
    return {QStringLiteral(" LEFT JOIN BUILD_FILE..tbCoroom %2 ON %2.RoomID = %1.RoomID").arg(admission, room),
            QStringLiteral("COALESCE(NULLIF(TRIM(%2.RoomClassID), ''), %1.RoomClass)").arg(admission, room)};
}

} // namespace talvir::server
