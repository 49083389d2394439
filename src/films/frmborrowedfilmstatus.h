#pragma once
#include "films/filmloans.h"
#include <QDialog>
#include <QIcon>
#include <QMap>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace talvir {

// The loans of the current section's film folders with their state
// ("Borrowed Film Status"): returned, still out, or out for more than two
// days. The list can be narrowed by borrower, patient name or request
// number; a double-click (or Enter) opens the loan's details, and from there
// the exams of the patient's folder with those that went with the loan
// marked. It only reads.
class frmBorrowedFilmStatus : public QDialog {
    Q_OBJECT
  public:
    explicit frmBorrowedFilmStatus(QWidget* parent = nullptr);
    // Loads the list and shows the form modally.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void Form_Load();
    void fill(const std::vector<films::LoanStatusRow>& rows);
    void txtSearch_Enter();
    void lvwBorrowed_DblClick(QTreeWidgetItem* item);

    QMap<QString, QIcon> ImageList1; // the states' pictures by key
    QIcon imgList;                   // the mark of a folder's exam

    QLabel* Label6;
    QComboBox* cmbSearch;
    QLineEdit* txtSearch;
    QGroupBox* frmList;
    QTreeWidget* lvwBorrowed;
    QLabel* imgReturned;
    QLabel* imgUnReturned;
    QLabel* imgDue;
    QGroupBox* fmeBorrowedFilm;
    QStackedWidget* pages_;
    QLineEdit* txtHospNum;
    QLineEdit* txtPatientName;
    QLineEdit* txtRequestNum;
    QLineEdit* txtProcedure;
    QLabel* lblFileNumber;
    QLineEdit* txtBorrowedBy;
    QLineEdit* txtBorrowedDate;
    QLineEdit* txtReturnedBy;
    QLineEdit* txtReturnedDate;
    QLabel* lblUserName;
    QWidget* fmeFolder;
    QTableWidget* grdFolder;
    QPushButton* cmdBack;
    QPushButton* cmdView;
    QPushButton* cmdClose;
    QPushButton* cmdCloseA;
};

} // namespace talvir
