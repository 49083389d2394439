#pragma once
#include <QDialog>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace talvir {

// A patient's earlier results, narrowed to a section or to all, and on a
// double-click the chosen result's interpretation, date and reader; "DOS
// DATA" lists the interpretations the older system kept under the film file
// number. It only reads.
class frmPrevious : public QDialog {
    Q_OBJECT
  public:
    static frmPrevious& instance();

    QString strHospNum, strFileNo;

    void showBrowser();
    void ShowPrevious();
    void ShowPreviousDOSdata();
    void viewResult(int row);
    void chooseSection(QRadioButton* option);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    explicit frmPrevious(QWidget* parent = nullptr);
    void Form_Load();
    void showReader(int row, QLabel* label);
    void setResultTabUsable(bool usable);

    struct Entry {
        QString requestNum, readerCode, readerName, interpretation, resultDate, remarks;
    };
    std::vector<Entry> entries_;
    QString sectionKey_;

    QLabel* Shape2;
    QRadioButton* optAll;
    QRadioButton* optXR;
    QRadioButton* optCT;
    QRadioButton* optUS;
    QRadioButton* OptMRI;
    QRadioButton* optMammo;
    QRadioButton* optOld;
    QTabWidget* SSTab1;
    QGroupBox* fraList;
    QTableWidget* grdList;
    QGroupBox* frmOLDFiles;
    QTableWidget* grdOldfile;
    QLabel* lblReader1;
    QLabel* lblReader;
    QTabWidget* SSTab2;
    QLineEdit* txtResultDate;
    QTextEdit* txtInterpretation;
    QTextEdit* txtRemarks;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
};

} // namespace talvir
