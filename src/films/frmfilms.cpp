#include "films/frmfilms.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "films/filmcountgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace talvir {

namespace {

const QString kEnterFilmSizes = QStringLiteral("You have to enter the film sizes.");

} // namespace

frmFilms& frmFilms::instance()
{
    // One window for the run: the counts a caller does not set survive
    // from one showing to the next.
    static QPointer<frmFilms> form;
    if (!form)
        form = new frmFilms();
    return *form;
}

frmFilms::frmFilms(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFilms"));
    setWindowTitle(QStringLiteral("Films Entry"));
    // A small tool window of fixed size.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    ui::registerForm(this);

    grid_ = new films::FilmCountGrid(this);
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&OK");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Cancel");
    cmdSave->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_->grid());
    layout->addLayout(ui::buttonRow({cmdSave, cmdClose}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::setTabOrder({grid_->grid(), cmdSave, cmdClose});

    connect(cmdSave, &QPushButton::clicked, this, &frmFilms::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFilms::cmdClose_Click);
}

qint16 frmFilms::clamp(int v)
{
    return static_cast<qint16>(std::clamp(v, films::kMinCount, films::kMaxCount));
}

int frmFilms::showDialog(QWidget* owner)
{
    // The window outlives its callers, so it is not their child: it is only
    // placed over the one that opens it.
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
    Form_Load();
    return ui::ui().showModal(this);
}

void frmFilms::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {}, {});
    grid_->setGridLayout(
        *films::filmGridLayout(films::FilmDialog::Request, session().gSiteCode, session().gSectionCode));
    for (int code = 1; code <= films::kFilmCodes; ++code)
        grid_->setCell(code, 2, QString::number(film(code)));
    grid_->enterCell(1, 2);
}

int frmFilms::positiveCounts() const
{
    int positive = 0;
    for (int row = 1; row <= grid_->rowCount(); ++row)
        positive += films::leadingNumber(grid_->cell(row, 2)).value_or(0.0) > 0.0;
    return positive;
}

bool frmFilms::copyCounts()
{
    int badRow = 0;
    const auto counts = grid_->counts(2, films::CountRule::LeadingNumber, &badRow);
    if (!counts) {
        ui::MsgBox(QStringLiteral("The count of the film size %1 is too large.").arg(grid_->cell(badRow, 1)),
                   ui::Buttons::OK, ui::Icon::Critical);
        grid_->enterCell(badRow, 2);
        return false;
    }
    films_ = *counts;
    return true;
}

void frmFilms::cmdSave_Click()
{
    const bool positive = positiveCounts() > 0;
    if (!copyCounts())
        return;
    if (!positive) {
        ui::MsgBox(kEnterFilmSizes, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    done(Accepted);
}

void frmFilms::cmdClose_Click()
{
    // Cancel closes as the window's close box does: what was typed is
    // dropped, and at the site QUOLT a film size is insisted on first.
    done(Rejected);
}

void frmFilms::reject()
{
    done(Rejected);
}

void frmFilms::closeEvent(QCloseEvent* event)
{
    reject();
    if (refused_)
        event->ignore();
    else
        event->accept();
}

void frmFilms::done(int result)
{
    refused_ = true;
    // At the site QUOLT no closing hands back counts without a film size:
    // OK hands back the grid, any other closing the counts it was given.
    const bool positive = result == Accepted ? positiveCounts() > 0
                                             : std::any_of(films_.begin(), films_.end(), [](qint16 n) { return n > 0; });
    if (session().gSiteCode == QLatin1String("QUOLT") && !positive) {
        ui::MsgBox(kEnterFilmSizes, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    // Only OK hands the grid back; any other closing leaves the counts as
    // the dialog was given them.
    if (result == Accepted && !copyCounts())
        return;
    refused_ = false;
    QDialog::done(result);
}

namespace films {

FilmCounts askRequestFilms(const FilmCounts& row, QWidget* owner)
{
    frmFilms& form = frmFilms::instance();
    // The request forms keep seven sizes; the eighth stays as the dialog
    // last handed it back.
    for (int code = 1; code <= 7; ++code)
        form.setFilm(code, row.at(static_cast<size_t>(code - 1)));
    form.showDialog(owner);
    return form.counts();
}

} // namespace films

} // namespace talvir
