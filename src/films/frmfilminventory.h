#pragma once
#include "films/filmroom.h"
#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace talvir {

namespace films {
class FilmCountGrid;
}

// The film inventory of one request ("Film Inventory (Used/Spoiled)"): films
// used and spoiled per film code, the cause of spoilage, where the films are
// (filed, borrowed, reading room, quality control), the technologist and
// when the examination was done. Save stores it all in one transaction.
// X-ray lays out the eight film sizes, CT scan its one dry film; the other
// sections keep no film inventory.
//
// One window for the run. The caller (result entry's "Films Used", the
// main window's film adjustment) sets RequestNum, shows it with showDialog
// and, when Valid, may read the values saved. Every showing starts with
// Valid false, the counts 0 and the texts empty.
class frmFilmInventory : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString RequestNum READ RequestNum WRITE setRequestNum)
    Q_PROPERTY(bool Valid READ Valid)
    Q_PROPERTY(QString Code READ Code)
    Q_PROPERTY(QString RadTech READ RadTech)
    Q_PROPERTY(QString Location READ Location)
    Q_PROPERTY(QString Remarks READ Remarks)
    Q_PROPERTY(QString XrayDateTime READ XrayDateTime)
    Q_PROPERTY(int Film1 READ Film1)
    Q_PROPERTY(int Film2 READ Film2)
    Q_PROPERTY(int Film3 READ Film3)
    Q_PROPERTY(int Film4 READ Film4)
    Q_PROPERTY(int Film5 READ Film5)
    Q_PROPERTY(int Film6 READ Film6)
    Q_PROPERTY(int Film7 READ Film7)
    Q_PROPERTY(int Film8 READ Film8)
    Q_PROPERTY(int WasteFilm1 READ WasteFilm1)
    Q_PROPERTY(int WasteFilm2 READ WasteFilm2)
    Q_PROPERTY(int WasteFilm3 READ WasteFilm3)
    Q_PROPERTY(int WasteFilm4 READ WasteFilm4)
    Q_PROPERTY(int WasteFilm5 READ WasteFilm5)
    Q_PROPERTY(int WasteFilm6 READ WasteFilm6)
    Q_PROPERTY(int WasteFilm7 READ WasteFilm7)
    Q_PROPERTY(int WasteFilm8 READ WasteFilm8)
  public:
    static frmFilmInventory& instance();

    QString RequestNum() const { return requestNum_; }
    void setRequestNum(const QString& requestNum) { requestNum_ = requestNum; }
    bool Valid() const { return valid_; }
    QString Code() const { return saved_.code; }
    QString RadTech() const { return radTech_; }
    QString Location() const { return location_; }
    QString Remarks() const { return saved_.remarks; }
    QString XrayDateTime() const { return xrayDateTime_; }
    const films::FilmInventory& saved() const { return saved_; }
    int Film1() const { return used(1); }
    int Film2() const { return used(2); }
    int Film3() const { return used(3); }
    int Film4() const { return used(4); }
    int Film5() const { return used(5); }
    int Film6() const { return used(6); }
    int Film7() const { return used(7); }
    int Film8() const { return used(8); }
    int WasteFilm1() const { return spoiled(1); }
    int WasteFilm2() const { return spoiled(2); }
    int WasteFilm3() const { return spoiled(3); }
    int WasteFilm4() const { return spoiled(4); }
    int WasteFilm5() const { return spoiled(5); }
    int WasteFilm6() const { return spoiled(6); }
    int WasteFilm7() const { return spoiled(7); }
    int WasteFilm8() const { return spoiled(8); }

    // Starts a showing afresh, loads the request named by RequestNum and shows
    // the dialog modally. A section without film inventory, or a request that
    // cannot be read, is said and nothing shows.
    int showDialog(QWidget* owner = nullptr);

  protected:
    void done(int result) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    frmFilmInventory();
    int used(int code) const { return saved_.used.at(static_cast<size_t>(code - 1)); }
    int spoiled(int code) const { return saved_.spoiled.at(static_cast<size_t>(code - 1)); }
    bool Form_Load();
    void chooseLocation(const QString& code);
    void cmdSave_Click();
    void cmdClose_Click();

    QString requestNum_;
    bool valid_ = false;
    bool found_ = false;
    QString radTech_, location_, xrayDateTime_;
    films::FilmInventory saved_;

    QLabel* Label6;
    QLabel* lblLastName;
    QLabel* lblFirstName;
    QLabel* lblMiddleName;
    QLabel* lblRequest;
    QLabel* lblHospital;
    QLabel* lblAdmission;
    QLabel* lblExamID;
    QLabel* lblExam;
    QLabel* lblFileNum;
    films::FilmCountGrid* grid_;
    QLineEdit* txtRemarks;
    QButtonGroup* optLocation;
    QLineEdit* txtRadCode;
    QLabel* lblRadTech;
    QLabel* lblChargeSlip;
    QDateEdit* dtDateDone;
    QTimeEdit* dtTimeDone;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
};

} // namespace talvir
