#pragma once
#include <QDialog>

class QLabel;
class QTableWidget;

namespace talvir {

// The result-format chooser: the formats of the list by name; a
// double-click (or Enter) on one opens its structured form for the current
// request (gCurrentRequestNum) and keeps the chosen code as the selected
// result format. The chooser stays open for another choice until closed.
class frmResultFormat : public QDialog {
    Q_OBJECT
  public:
    explicit frmResultFormat(QWidget* parent = nullptr);

    void Form_Load();
    // The choice of a row (-1: the current row).
    void grdResultFormat_DblClick(int row = -1);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    QLabel* Label6 = nullptr;
    QTableWidget* grdResultFormat = nullptr;
};

} // namespace talvir
