#pragma once
#include "films/filmroom.h"
#include <QDialog>

class QLabel;
class QPushButton;

namespace talvir {

namespace films {
class FilmCountGrid;
}

// The two dialogs in which the film room corrects the films of one request:
// films used (frmFilmsUsedEntry, "Films Used Editing") and films wasted
// (frmFilmsWasteEntry, "Films Wasted Entry"). Each shows the request's
// patient, numbers and exam with the counts stored per film code, and Save
// stores the counts typed (at the site FJZ with their film stock postings).
//
// One window each for the run. The caller sets RequestNum, shows the dialog
// (showDialog) and, when Valid, reads Film1 .. Film8: the counts saved.
// Every showing starts with Valid false and the counts 0; Valid becomes true
// only when the counts were stored.
class FilmAdjustDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString RequestNum READ RequestNum WRITE setRequestNum)
    Q_PROPERTY(bool Valid READ Valid)
    Q_PROPERTY(int Film1 READ Film1)
    Q_PROPERTY(int Film2 READ Film2)
    Q_PROPERTY(int Film3 READ Film3)
    Q_PROPERTY(int Film4 READ Film4)
    Q_PROPERTY(int Film5 READ Film5)
    Q_PROPERTY(int Film6 READ Film6)
    Q_PROPERTY(int Film7 READ Film7)
    Q_PROPERTY(int Film8 READ Film8)
  public:
    QString RequestNum() const { return requestNum_; }
    void setRequestNum(const QString& requestNum) { requestNum_ = requestNum; }
    bool Valid() const { return valid_; }
    qint16 film(int code) const { return films_.at(static_cast<size_t>(code - 1)); }
    const films::FilmCounts& counts() const { return films_; }
    int Film1() const { return film(1); }
    int Film2() const { return film(2); }
    int Film3() const { return film(3); }
    int Film4() const { return film(4); }
    int Film5() const { return film(5); }
    int Film6() const { return film(6); }
    int Film7() const { return film(7); }
    int Film8() const { return film(8); }

    // Starts a showing afresh, loads the request named by RequestNum and shows
    // the dialog modally. A request that cannot be read, or a site and
    // section where the dialog lays out no films, is said and nothing shows.
    int showDialog(QWidget* owner = nullptr);

  protected:
    enum class Kind { Used, Wasted };
    FilmAdjustDialog(Kind kind, const QString& objectName);

    void done(int result) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool Form_Load();
    void cmdSave_Click();
    void cmdClose_Click();
    QString phrase(const char* used, const char* wasted) const;

    const Kind kind_;
    QString requestNum_;
    bool valid_ = false;
    films::FilmCounts films_{};
    std::optional<films::FilmRequest> request_;

    QLabel* Label6;
    QLabel* lblLastName;
    QLabel* lblFirstName;
    QLabel* lblMiddleName;
    QLabel* lblRequest;
    QLabel* lblHospital;
    QLabel* lblAdmission;
    QLabel* lblChargeSlip;
    QLabel* lblExamID;
    QLabel* lblExam;
    films::FilmCountGrid* grid_;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
};

class frmFilmsUsedEntry : public FilmAdjustDialog {
    Q_OBJECT
  public:
    static frmFilmsUsedEntry& instance();

  private:
    frmFilmsUsedEntry();
};

class frmFilmsWasteEntry : public FilmAdjustDialog {
    Q_OBJECT
  public:
    static frmFilmsWasteEntry& instance();

  private:
    frmFilmsWasteEntry();
};

} // namespace talvir
