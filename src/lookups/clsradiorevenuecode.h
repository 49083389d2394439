#pragma once
#include "lookups/lookupprotocol.h"
#include <QString>

namespace talvir {

// One revenue code of the current section, found from what the user typed.
class clsRadioRevenueCode {
  public:
    // Finds one code of the current section (of every section when the
    // sections are unified) and fills the members; false when nothing
    // matches or the user cancels the picker.
    bool Validate(const QString& searchText);

    QString RevenueID() const { return revenueId_; }
    QString Revenue() const { return revenue_; }
    QString WithItems() const { return withItems_; }
    QString AccountCode() const { return accountCode_; }
    QString GroupCode() const { return groupCode_; }

    // Loads a known code without asking the user; InventoryCode keeps its
    // value.
    void FillUpProperty(const QString& revenueCode);

    // The members of a search provider.
    lookup::Statement SearchCount() const;
    lookup::ListQuery SearchQuery() const;
    QString SearchCaption() const;
    QString SearchCriteria() const { return searchCriteria_; }

    bool SearchInventory() const { return searchInventory_; }
    QString LocationID() const { return locationId_; }
    bool CashCommunication() const { return cashCommunication_; }
    QString InventoryCode() const { return inventoryCode_; }

  private:
    lookup::LookupQueries lookupQueries() const;
    void copyFields(const db::Row& row);

    QString revenueId_, revenue_, withItems_, accountCode_, groupCode_, locationId_, inventoryCode_;
    bool searchInventory_ = false;
    bool cashCommunication_ = false;
    QString searchCriteria_;
};

// The shared instance (gRadioRevenueCode), created on first use.
clsRadioRevenueCode& RadioRevenueCode();

} // namespace talvir
