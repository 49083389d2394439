#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

namespace db {
class Result;
}

// The paid cash items the cashier reports for the section, found by a
// receipt, a hospital number or a surname. Process hands the receipt and
// every item listed under it to the assessment entry form and opens it with
// the patient's key in its last-name box.
class frmCashCommunication : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString OrNumber READ OrNumber)
  public:
    explicit frmCashCommunication(QWidget* parent = nullptr);
    QString OrNumber() const { return orNumber_; }

    void LoadListing(const QString& text);
    void cmdProcess_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QString orNumber_;
    QString searched_; // the text of the listing shown, searched again after an entry
    void showListing(const db::Result& r);
    QLineEdit* txtSearch;
    QPushButton *cmdSearch, *cmdProcess, *cmdClose;
    QTableWidget* grdListing;
};

} // namespace talvir
