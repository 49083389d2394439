#pragma once
#include "films/filmcounts.h"
#include <QDialog>

class QPushButton;

namespace talvir {

namespace films {
class FilmCountGrid;
}

// The films chosen while a request is entered: how many films of each size
// the exam will use. The request forms preset the counts of their exam row,
// show the dialog modally and read the counts back; the dialog itself reads
// and writes no database. One window for the run: a count the caller does
// not set keeps the value it had when the dialog last closed.
//
// Request entry calls films::askRequestFilms (below); the properties Film1 ..
// Film8 serve the screen registry.
class frmFilms : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Film1 READ Film1 WRITE setFilm1)
    Q_PROPERTY(int Film2 READ Film2 WRITE setFilm2)
    Q_PROPERTY(int Film3 READ Film3 WRITE setFilm3)
    Q_PROPERTY(int Film4 READ Film4 WRITE setFilm4)
    Q_PROPERTY(int Film5 READ Film5 WRITE setFilm5)
    Q_PROPERTY(int Film6 READ Film6 WRITE setFilm6)
    Q_PROPERTY(int Film7 READ Film7 WRITE setFilm7)
    Q_PROPERTY(int Film8 READ Film8 WRITE setFilm8)
  public:
    static frmFilms& instance();

    // Count of film code 1 to 8.
    qint16 film(int code) const { return films_.at(static_cast<size_t>(code - 1)); }
    void setFilm(int code, qint16 count) { films_.at(static_cast<size_t>(code - 1)) = count; }
    const films::FilmCounts& counts() const { return films_; }

    int Film1() const { return film(1); }
    int Film2() const { return film(2); }
    int Film3() const { return film(3); }
    int Film4() const { return film(4); }
    int Film5() const { return film(5); }
    int Film6() const { return film(6); }
    int Film7() const { return film(7); }
    int Film8() const { return film(8); }
    void setFilm1(int v) { setFilm(1, clamp(v)); }
    void setFilm2(int v) { setFilm(2, clamp(v)); }
    void setFilm3(int v) { setFilm(3, clamp(v)); }
    void setFilm4(int v) { setFilm(4, clamp(v)); }
    void setFilm5(int v) { setFilm(5, clamp(v)); }
    void setFilm6(int v) { setFilm(6, clamp(v)); }
    void setFilm7(int v) { setFilm(7, clamp(v)); }
    void setFilm8(int v) { setFilm(8, clamp(v)); }

    // Lays the grid out with the counts as they stand and shows the dialog
    // modally; OK hands the grid's counts back, Cancel and the close box
    // leave the counts as they were.
    int showDialog(QWidget* owner = nullptr);

  protected:
    void done(int result) override;
    void reject() override;
    // The window's close box closes as Cancel does.
    void closeEvent(QCloseEvent* event) override;

  private:
    explicit frmFilms(QWidget* parent = nullptr);
    static qint16 clamp(int v);
    void Form_Load();
    void cmdSave_Click();
    void cmdClose_Click();
    // How many count cells hold a number greater than 0, read before rounding.
    int positiveCounts() const;
    // Copies the grid's counts into Film1 .. Film8; false (and says so) when
    // a cell does not hold a count.
    bool copyCounts();

    films::FilmCounts films_{};
    bool refused_ = false;
    films::FilmCountGrid* grid_;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
};

namespace films {

// The films an exam row of a request form will use: shows the film dialog
// with the row's counts of film codes 1 to 7 and answers the counts it hands
// back (Film8, the eighth size, is kept by the dialog between showings and
// answered too, for callers that keep it).
FilmCounts askRequestFilms(const FilmCounts& row, QWidget* owner = nullptr);

} // namespace films

} // namespace talvir
