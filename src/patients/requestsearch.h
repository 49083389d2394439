#pragma once
#include "platform/db/row.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace talvir {

// Turns what a caller holds (request numbers joined with "|", a charge-slip
// number, a surname, or nothing) into the requests of one charge slip. When
// nothing matches, the request picker lets the user find them. The request
// numbers, exam ids and exam names of the requests found are joined into the
// program-wide gCurrentRequestNum ("|"), gCurrentExamId (" | ") and
// gCurrentExamName (" / "); the other values are the first request's.
class clsRequestSearch {
  public:
    void setRevenueID(const QString& revenueId) { revenueId_ = revenueId; }
    void setCancelMode(bool cancelMode) { cancelMode_ = cancelMode; }

    // True when requests were found or picked. A search that finds nothing
    // and whose picker is closed answers false and empties every value, the
    // program-wide ones included.
    bool Validate(const QString& criteria);
    bool ValidateORNum(const QString& criteria);
    bool ValidateFileNum(const QString& criteria);
    bool ValidateFileNumOR(const QString& criteria);

    QString RequestNum() const;
    QString ExamID() const;
    QString Exam() const;
    QString RefNum() const { return refNum_; }
    QString HospNum() const { return hospNum_; }
    QString IdNum() const { return idNum_; }
    QString SectionID() const { return sectionId_; }
    QString DoctorID() const { return doctorId_; }
    QString Status() const { return status_; }
    QString TransDate() const { return transDate_; }
    QString TransTime() const { return transTime_; }

  private:
    struct Variant {
        const char* procedure;       // the first and the second query
        const char* cancelProcedure; // the same in cancellation mode
        const char* mode;            // the first query's mode
        const char* secondMode;      // the mode after a pick
        const char* title;           // the picker's titles
        const char* cancelTitle;
        const char* pickerProcedure; // the picker's list
    };
    bool run(const Variant& v, const QString& criteria);
    void take(const db::Result& rows);

    QString revenueId_;
    bool cancelMode_ = false;
    QString refNum_, hospNum_, idNum_, sectionId_, doctorId_, status_, transDate_, transTime_;
};

namespace patients {

// The three lists of a search's rows, joined in row order.
struct JoinedRequests {
    QString requestNums, examIds, exams;
};
// A row whose request number is empty does not count as the first row: the
// next row starts the lists afresh.
JoinedRequests joinRequests(const db::Result& rows);

// The picker's search kind proposed for a starting text: "Slip #" when the
// text is longer than three characters and the part from its third
// character up to the one before the last is a number, else "Last Name".
bool looksLikeSlipNumber(const QString& text);

// One row of the request picker.
struct PickRow {
    QString requestNum, slipNum, revenueId;
    bool ticked = false;
};

// A click on a row: toggles it unless another slip's rows are ticked, which
// is refused with the message answered.
std::optional<QString> toggleRow(std::vector<PickRow>& rows, int row);

// Select on the current row: the ticked request numbers joined with "|", or
// the refusal to show (nothing ticked; a cash transaction, "OR" slip, while
// cancelling).
struct Selection {
    QString resultCode; // joined request numbers of the ticked rows
    QString revenueId;  // the current row's section
    QString refusal;    // empty when the choice stands
    QString refusalTitle;
};
Selection selectRows(const std::vector<PickRow>& rows, int current, bool cancelMode);

} // namespace patients

} // namespace talvir
