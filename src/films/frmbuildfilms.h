#pragma once
#include "films/filmtypes.h"
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The film types of the current section ("Films"): the list, Add (a new film
// type under the section's next code), a pick of a row to change its
// description and active flag, Save and Update. Browsing, adding and editing
// are its three states.
class frmBuildFilms : public QDialog {
    Q_OBJECT
  public:
    // Opens the screen for the current section, modally; with no section
    // chosen it says so.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    explicit frmBuildFilms(QWidget* parent = nullptr);
    // Fills the list and returns to browsing; false when it cannot be read
    // (said).
    bool Form_Load();
    void grdFilms_Pick(int row);
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdClose_Click();
    void setDataEntry(bool enabled);

    QString section_;
    std::vector<films::FilmType> types_;

    QLabel* Label6;
    QTableWidget* grdFilms;
    QGroupBox* fraDataEntry;
    QLineEdit* txtCode;
    QLineEdit* txtDescription;
    QCheckBox* chkActive;
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
};

// The film picker "List of Films": the section's film types with a count per
// line; Ok hands back the lines counted as Films ("(2)14 X 17;(1)10 X 12"),
// Close hands back nothing. No screen of the system opens it; it is
// registered by name for those that will.
class frmFilmType : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Films READ Films)
  public:
    explicit frmFilmType(QWidget* parent = nullptr);
    QString Films() const { return films_; }
    // Lists the film types and shows the picker modally; a list that cannot
    // be read is said and nothing shows.
    int showDialog();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void cmdOk_Click();

    QString films_;
    QTableWidget* grdFilms;
    QPushButton* cmdOk;
    QPushButton* cmdClose;
};

} // namespace talvir
