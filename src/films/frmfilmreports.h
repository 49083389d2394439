#pragma once
#include <QDialog>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace talvir {

// The options of the two film-lending reports: the key the report is
// arranged by ("Arrange report according to:"), then View shows the report
// of the current section in the report window; the dialog stays open for
// further reports until Close.
class FilmReportOptions : public QDialog {
    Q_OBJECT
  public:
    // The one-letter code of the chosen key: "A" for the first option.
    QString sortCode() const;

  protected:
    struct Option {
        const char* caption;
        int place; // from the top, 1 first
    };
    FilmReportOptions(const QString& objectName, const QString& caption, const QString& title,
                      const std::vector<Option>& options, QString reportFile, QString viewerCaption, bool codeTwice,
                      QWidget* parent);

  private:
    void cmdView_Click();

    QString reportFile_, viewerCaption_;
    bool codeTwice_;
    QLabel* Label6;
    QButtonGroup* optSort;
    QPushButton* cmdView;
    QPushButton* cmdClose;
};

// "Borrowed Films Report Options": the folders still out (BorrowedFilms.rpt).
class frmBorrowReport : public FilmReportOptions {
    Q_OBJECT
  public:
    explicit frmBorrowReport(QWidget* parent = nullptr);
};

// "Returned Films Report Options": the folders brought back (ReturnedFilms.rpt).
class frmReturnReport : public FilmReportOptions {
    Q_OBJECT
  public:
    explicit frmReturnReport(QWidget* parent = nullptr);
};

} // namespace talvir
