#pragma once
#include <QDialog>
#include <QPointer>

class QPushButton;

namespace talvir {

// The chooser of the OB-GYN template: which of its three forms the request
// opens in. One window for the run; closing it refreshes the worklist.
class frm_QPLV_sel : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString pubRequestnum MEMBER pubRequestnum)
  public:
    // Shows the chooser for the request, modeless.
    static void display(const QString& requestNum);
    static frm_QPLV_sel* instance();

    QString pubRequestnum;
    void cmdSel_Click(int index);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    explicit frm_QPLV_sel(QWidget* parent = nullptr);
    QPushButton* cmdSel[3]{};
    QString requestNum_; // the copy taken when it loads and when a button is clicked
};

} // namespace talvir
