#pragma once
#include "platform/reports/export.h"
#include "platform/reports/viewer.h"
#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace talvir::reports {

// The file dialog control of a form: a filter in the "Description|*.ext"
// form and the name the user chose. Shows the save dialog through the UI
// service.
class CommonDialog : public QObject {
    Q_OBJECT
  public:
    explicit CommonDialog(QObject* parent = nullptr) : QObject(parent) {}
    void setFilter(const QString& filter) { filter_ = filter; }
    QString filter() const { return filter_; }
    QString fileName() const { return fileName_; }
    // The chosen name, or an empty text when the dialog was closed without one.
    QString showSave();

  private:
    QString filter_;
    QString fileName_;
};

// What the window hands over when a result printout has been printed from it.
struct ReleaseRequest {
    QString requestNum;
    QString hospNum;
    QString resultTable;
};

// The title of the report window: the caller's caption and the document's
// own title, once when one holds the other ("Charge Slip - Cost Center
// Slip", "Radiology Result").
QString reportWindowTitle(const QString& caption, const QString& documentTitle);

// The common report window: the viewer control filling the window, Print
// (prints, releases a result printout, closes), More (the panel with print
// without closing, the exports and the PDF copy).
class frmReport : public QDialog {
    Q_OBJECT
  public:
    explicit frmReport(QWidget* parent = nullptr);
    ~frmReport() override;

    ReportViewer* crvReport() const { return crvReport_; }

    // Write-only members set by callers before the window is shown.
    void setRequestNum(const QString& v) { requestNum_ = v; }
    void setHospNum(const QString& v) { hospNum_ = v; }
    void setREsultTable(const QString& v) { resultTable_ = v; }
    void setTypeReport(const QString& v) { typeReport_ = v; }
    void setIdNum(const QString& v) { idNum_ = v; }
    void setUserID(const QString& v) { userId_ = v; }
    void setForm(const QString& v) { form_ = v; }

    // Whether printing shows the print dialog first. Without a hook the
    // viewer control's own setting holds.
    static void setPrintOptionsHook(std::function<bool()> hook);

    // Set once by the layers above: marks a printed result released. Called
    // after the Print button's print has been handed to the printer, with the
    // window's request data (empty texts for every other report); the hook
    // itself decides whether the request has a result to release.
    static void setReleaseHook(std::function<void(const ReleaseRequest&)> hook);
    // Set once by the layers above: appends a phrase to the user action log.
    static void setActionLogHook(std::function<void(const QString&)> hook);

    // The handlers, named as the form's controls.
    void cmdPrint_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgExcel_Click();
    void imgRTF_Click();
    void imgPDF_Click();
    void crvReport_PrintButtonClicked(bool* useDefault);

    void done(int result) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void exportTo(const QString& filter, const QString& suffix, ExportFormat format);
    bool printShown(); // true when printed; a failure is shown

    ReportViewer* crvReport_;
    QPushButton* cmdPrint_;
    QPushButton* cmdMore_;
    QFrame* pctMore_;
    QToolButton *imgPrint_, *imgExcel_, *imgRTF_, *imgPDF_;
    CommonDialog* dlgOpen_;
    QString requestNum_, hospNum_, resultTable_, typeReport_, idNum_, userId_, form_;
    bool unloaded_ = false;
};

} // namespace talvir::reports
