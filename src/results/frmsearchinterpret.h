#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// What the coded interpretation picker writes into the result form that
// opened it: the form's result editor (its plain text) and its
// interpretation-code box, which the form's result-table button reads.
struct InterpretationTarget {
    std::function<QString()> plainText;
    std::function<void(const QString&)> setPlainText;
    std::function<void(const QString&)> setCode;
};

// The modal picker "Coded Interpretation": the current section's coded
// interpretations that suit the request being reported (its exam, the
// patient's sex, the radiologist and a search text), with a preview of the
// highlighted one; Select appends the chosen text to the caller's result
// text and writes its code into the caller's code box. One instance serves
// the program.
class frmSearchInterpret : public QDialog {
    Q_OBJECT
  public:
    static frmSearchInterpret& instance();

    // The hand-over the caller writes into the picker's hidden controls
    // before showing it: its tag ("frmRetrieve" inserts), the request's exam,
    // the patient's sex ("M" or "F") and the radiologist's code.
    void setCallerTag(const QString& tag);
    void setExamID(const QString& examId);
    void setGender(const QString& sex);
    void setRadiologistCode(const QString& code);
    // Where Select writes.
    void setTarget(InterpretationTarget target) { target_ = std::move(target); }

    // The members the generic picker has; the picker keeps them only.
    void setSearchCaption(const QString& caption) { searchCaption_ = caption; }
    QString Query() const { return query_; }
    void setQuery(const QString& query) { query_ = query; }
    QString Criteria() const { return criteria_; }
    void setCriteria(const QString& criteria) { criteria_ = criteria; }
    QString ResultCode() const { return resultCode_; }
    bool Valid() const { return valid_; }

    // Loads the form, lists the interpretations and shows it modally.
    void showPicker();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    explicit frmSearchInterpret(QWidget* parent = nullptr);
    void Form_Load();
    void Form_Activate();
    void RefreshList();
    void FormatListGrid();
    void ShowPreview();
    void grdDispWindow_RowColChange();
    void txtSearchStr_Change();
    void txtSearchStr_Enter();
    void cmdSelect_Click();
    void cmdCancel_Click();
    void cmdRadio_Click();
    QString interpretationText(const QString& code) const;

    InterpretationTarget target_;
    QString searchCaption_, query_, criteria_, resultCode_;
    bool valid_ = false;
    bool AutoSearchOn = false;
    bool SearchTyped = false;
    bool loaded_ = false;

    QFrame* Shape2;
    QLabel* lblHospital;
    QLabel* lblSTitle;
    QLabel* lblTitle;
    QLineEdit* txtSearchStr;
    QCheckBox* chkAutoSearch;
    QCheckBox* chkViewAll;
    QGroupBox* fraDispWinFrame;
    QTableWidget* grdDispWindow;
    QLabel* lblPrevInter;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;
    QLabel* lblRadiologist;
    QLineEdit* txtRadio;
    QLineEdit* txtRadioID;
    QPushButton* cmdRadio;
    QLabel* lblIndicator;
    QLabel* lblExamID;
    QLabel* lblGender;
};

} // namespace talvir
