#pragma once
#include "resultentry/frmresultentry.h"
#include "resultentry/siteresult.h"
#include <QStringList>

namespace talvir {

// The site's result entry ("Result Entry", site QUOLT): result entry's window
// and core under the site's profile (siteresult.h). A request without a
// result first asks which of the patient's related requests of its batch
// the interpretation is for, and every save writes the result for all of
// them in one transaction; every verification proves the verifier; the six
// result buttons are the roads of roadPlan; Enter in the surname box opens
// another saved result of the section in this window.
class frmResultEntry_QUOLT : public frmResultEntry {
    Q_OBJECT
    Q_PROPERTY(QString RelRequests READ RelRequests)
  public:
    explicit frmResultEntry_QUOLT(QWidget* parent = nullptr);

    bool Form_Load() override;

    // The batch, "|"-joined, and its request numbers.
    QString RelRequests() const { return mRelRequests; }
    const QStringList& RelRequestList() const { return mRelRequestList; }
    // What a save writes: the form's values with the batch.
    resultentry::ResultValues siteValues() const;

    void cmdSave_Click() override;
    void cmdPrint_Click() override;
    void cmdSaveVerify_Click() override;
    void cmdPrintVerify_Click() override;
    void cmdDirectPrintVerify_Click() override;
    void cmdPrint1_Click() override;
    // One road from its checks to its close.
    void runRoad(resultentry::SiteRoad road);

    // The site's own controls.
    QLineEdit* txtExams;
    QFrame* pctStrip; // the strip of the five roads, "Picture1"
    QPushButton *cmdPrint1vs, *Command2, *cfasfda, *fsdfasf;
    QPushButton *cmdResultTablevs, *cmdFilmsReleasedvs, *cmdPreviousresultvs, *cmdViewImagesvs, *cmdDictatevs,
        *Command1, *cmdFilmsVS;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool runKey(int key) override;

  private:
    void buildSiteControls();
    void chooseBatch();
    void LoadBatchExamNames(const QString& requests);

    QString mRelRequests;
    QStringList mRelRequestList;
};

} // namespace talvir
