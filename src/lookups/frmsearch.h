#pragma once
#include "lookups/picklist.h"
#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace talvir {

// The one modal pick list the master-record look-ups share. The caller sets
// the caption, the search text and the list query, shows it, and reads Valid
// and, when it is true, ResultCode (the code column of the chosen row). The
// list narrows as the user types.
class frmSearch : public QDialog {
    Q_OBJECT
  public:
    // The shared instance, created on first use; its members keep their
    // values from one showing to the next.
    static frmSearch& instance();

    // Inputs (set only).
    void setSearchCaption(const QString& caption) { searchCaption_ = caption; }
    void setCriteria(const QString& criteria) { list_.setCriteria(criteria); }
    void setQuery(const lookup::ListQuery& query) { list_.setQuery(query); }

    // Outputs.
    QString ResultCode() const { return list_.resultCode(); }
    bool Valid() const { return list_.valid(); }

    // Loads the list from the inputs and shows the dialog modally. A list
    // query that fails here passes to the caller.
    void showPicker();

    // Runs the list query with the current criteria and shows its rows.
    void FillList();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    explicit frmSearch(QWidget* parent = nullptr);
    void Form_Load();
    void cmdSelect_Click();
    void cmdCancel_Click();
    void txtSearchStr_Change();
    void grdDispWindow_RowChange(int row);
    void selectTopVisibleRow();
    int currentRow() const;
    void setCurrentRow(int row);

    QString searchCaption_;
    lookup::PickList list_;
    lookup::PickListModel* model_;

    QLabel* lblTitle;
    QLabel* lblSTitle;
    QLabel* lblHospital;
    QLabel* imgTitle;
    QFrame* Shape2;
    QLineEdit* txtSearchStr;
    QGroupBox* fraDispWinFrame;
    QTableView* grdDispWindow;
    QLabel* lblTotalCap;
    QLabel* lblTotal;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;
    QPushButton* cmdRegister;
    QCheckBox* chkAutoSearch;
    QLabel* lblHelpTip;
    QLabel* imgHelpTip;
};

} // namespace talvir
