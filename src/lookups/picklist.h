#pragma once
#include "lookups/lookupprotocol.h"
#include "platform/db/row.h"

namespace talvir::lookup {

// What the shared pick list holds between its showings, without its window:
// the list query, the text typed so far, the rows listed for it, and the
// user's choice. The form shows `rows()` and hands the user's actions here.
class PickList {
  public:
    void setQuery(const ListQuery& query) { query_ = query; }
    void setCriteria(const QString& criteria) { criteria_ = criteria; }
    const QString& criteria() const { return criteria_; }

    // Lists the rows of the query for the criteria, bound as the query's last
    // argument with apostrophes as backquotes. A pick list without a query
    // lists nothing. On a database error the list is left empty and the
    // error passes to the caller.
    void refill();
    const db::Result& rows() const { return rows_; }

    // Forgets the last choice, as each showing starts.
    void restart() { valid_ = false; }
    // The user chose a listed row: its code is the row's second column
    // (empty when the list has only one).
    void choose(int row);
    void cancel() { valid_ = false; }

    bool valid() const { return valid_; }
    const QString& resultCode() const { return resultCode_; }

  private:
    ListQuery query_;
    QString criteria_;
    db::Result rows_;
    QString resultCode_;
    bool valid_ = false;
};

} // namespace talvir::lookup
