#pragma once
#include "patients/requestsearch.h"
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The request picker: requests found by a patient's last name or a
// charge-slip number, of which the user ticks the exams of one slip. The
// request search sets the title, the starting text, the list procedure and
// the mode, shows it, and reads Valid and ResultCode (the ticked request
// numbers joined with "|"). A choice switches the section context to the
// chosen request's section.
class frmSearchRequest : public QDialog {
    Q_OBJECT
  public:
    static frmSearchRequest& instance();

    // The list: its procedure is called with the search kind ("1" last name,
    // "2" slip number), the section's revenue id and the typed text.
    struct Query {
        QString procedure;
        QString revenueId;
    };
    void setFormTitle(const QString& title) { formTitle_ = title; }
    void setCriteria(const QString& criteria) { criteria_ = criteria; }
    void setQuery(const Query& query) { query_ = query; }
    void setCancelMode(bool cancelMode) { cancelMode_ = cancelMode; }

    bool Valid() const { return valid_; }
    QString ResultCode() const { return resultCode_; }
    QString RequestNumbers() const { return requestNumbers_; }
    QString RevenueID() const { return revenueId_; }

    // Loads the form and shows it modally.
    void showPicker();

    // The form's steps, public for the keyboard and the tests.
    void LoadRequestList();
    void grdTable_Click(int row);
    void cmdSelect_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    explicit frmSearchRequest(QWidget* parent = nullptr);
    void Form_Load();
    void SetGridLayout();
    void paintRow(int row);

    QString formTitle_, criteria_;
    Query query_;
    bool cancelMode_ = false;
    bool valid_ = false;
    QString resultCode_, requestNumbers_, revenueId_;
    std::vector<patients::PickRow> rows_;
    int lastToggled_ = -1;

    QLabel* lblTitle;
    QComboBox* cmbSearch;
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    QGroupBox* fraList;
    QTableWidget* grdTable;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
};

} // namespace talvir
