#pragma once
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace talvir::ward {

// Emergency-room patients who were admitted from their visit, one line per
// radiology request of the visit, for a range of request days and a name.
// It only reads.
class frmAdmittedER : public QDialog {
    Q_OBJECT
  public:
    explicit frmAdmittedER(QWidget* parent = nullptr);

    // Both days become the server's date, then the list is searched.
    void Form_Load();
    void Search();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* txtCriteria;
    QDateEdit *dtStart, *dtEnd;
    QPushButton* cmdSearch;
    QTreeWidget* lvwRequest;
    QLabel* lblUser;
};

} // namespace talvir::ward
