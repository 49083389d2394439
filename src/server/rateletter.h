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

// The letters a room's class may take, on every form that prices an
// admission and in every procedure that does: A to G, each picking the
// exam's rate of that letter. Rate H is the HMO rate, never a room's: a room
// of class H, like one of another letter or of none, has no room rate.
inline bool isRoomLetter(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    return l.size() == 1 && l.at(0) >= u'A' && l.at(0) <= u'G';
}

// For the admission row under `admission`; `room` names the room master in
// the join (an alias the statement does not use otherwise).
inline RateLetterSql admissionRateLetterSql(const QString& admission, const QString& room = QStringLiteral("rl"))
{
    return {QStringLiteral(" LEFT JOIN BUILD_FILE..tbCoroom %2 ON %2.RoomID = %1.RoomID").arg(admission, room),
            QStringLiteral("COALESCE(NULLIF(TRIM(%2.RoomClassID), ''), %1.RoomClass)").arg(admission, room)};
}

} // namespace talvir::server
