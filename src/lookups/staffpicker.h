#pragma once
#include "lookups/lookupprotocol.h"
#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The small modal staff pickers (rad techs, radiologists) share one layout
// and one behaviour: a search box, a list of code and name, Select and Close.
// They have no result of their own: Select writes the chosen row straight
// into the opener's controls. Each showing starts from an empty list and a
// count of nought, so nothing of an earlier showing can be chosen.
class StaffPicker : public QDialog {
    Q_OBJECT
  public:
    // The search text: kept, and put into the search box.
    void setSearchText(const QString& text);
    QString SearchText() const { return searchText_; }

    // Paints the colour scheme, lists the search text's rows and shows the
    // picker modally. A failing first list passes to the opener.
    void showPicker();
    // Lists the rows of the trimmed search box; without rows the list and
    // its count stay as they were.
    void LoadList();

  protected:
    struct Layout {
        QString objectName, windowTitle, title; // the form, its caption, its title band
        QStringList headings;                   // with rows: column 0 (selector), 1, 2
        int widths[3];                          // in twips
    };
    explicit StaffPicker(const Layout& layout, QWidget* parent = nullptr);

    // The list procedure's statement for the search text.
    virtual lookup::Statement listStatement(const QString& searchText) const = 0;
    // Hands the current row's column 1 and column 2 to the opener.
    virtual void writeBack(const QString& column1, const QString& column2) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QFrame* Shape2;
    QLabel* Label6;
    QGroupBox* fraSearch;
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    QGroupBox* fraList;
    QTableWidget* grdSelect;
    QLabel* lblTotal;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;

  private:
    void resetList();
    void refill(); // the list fill of the user's actions: a failure is shown
    void cmdSelect_Click();

    Layout layout_;
    QString searchText_;
};

} // namespace talvir
