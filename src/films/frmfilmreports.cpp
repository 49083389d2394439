/*
 * Offers a choice of sort orders for a film report and opens the report with the one chosen. The
 * base dialog does all the work: it builds the options, turns the checked one into a letter and
 * passes that letter with the section's revenue id to the report. The two derived dialogs supply
 * only captions, options, a report file and whether the letter is passed twice.
 */
#include "films/frmfilmreports.h"
#include "common/colorscheme.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace talvir {

FilmReportOptions::FilmReportOptions(const QString& objectName, const QString& caption, const QString& title,
                                     const std::vector<Option>& options, QString reportFile, QString viewerCaption,
                                     bool codeTwice, QWidget* parent)
    : QDialog(parent), reportFile_(std::move(reportFile)), viewerCaption_(std::move(viewerCaption)),
      codeTwice_(codeTwice)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), title);
    auto* group = new QGroupBox(QStringLiteral("Arrange report according to:"), this);
    auto* groupLayout = new QVBoxLayout(group);
    optSort = new QButtonGroup(this);
    optSort->setObjectName(QStringLiteral("optSort"));
    // The options stand in their places from the top; each keeps its index.
    std::vector<std::pair<int, QRadioButton*>> placed;
    // An option's position in the list becomes its button id and so its sort letter, while place
    // decides only where it stands on the screen. To move an option on the screen, change its
    // place; reordering the list would change the letters the report receives.
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        auto* option = ui::make<QRadioButton>(group, ui::indexed(QStringLiteral("optSort"), i),
                                              QLatin1String(options.at(static_cast<size_t>(i)).caption));
        optSort->addButton(option, i);
        placed.emplace_back(options.at(static_cast<size_t>(i)).place, option);
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [place, option] : placed)
        groupLayout->addWidget(option);
    // Needs at least one option, because button(0) is null for an empty group. The option checked
    // is the first in the list, whatever its place.
    optSort->button(0)->setChecked(true);

    cmdView = ui::make<QPushButton>(this, "cmdView", "&View");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(group);
    layout->addLayout(ui::buttonRow({cmdView, cmdClose}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    connect(cmdView, &QPushButton::clicked, this, &FilmReportOptions::cmdView_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Index 0 gives "A", index 2 gives "C". checkedId is -1 when nothing is checked, and max turns
// that into "A".
QString FilmReportOptions::sortCode() const
{
    return QChar(u'A' + std::max(0, optSort->checkedId()));
}

// Shows the report and leaves this dialog open, so another order can be viewed next. The busy
// state is lifted before the missing-file message as well as at the end.
void FilmReportOptions::cmdView_Click()
{
    const QString code = sortCode();
    ui::ui().setBusy(true);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/") + reportFile_;
    if (!ModFunc::FileExists(path)) {
        ui::ui().setBusy(false);
        ModFunc::ShowMissingReportFile(path);
        return;
    }
    // The order of the values matters, as they carry no names. With index 3 chosen, the borrowed
    // report gets the id, "D" and "D", the returned report the id and "D".
    QVariantList values{session().gSectionRevenueId, code};
    if (codeTwice_)
        values << code;
    if (ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"), values))
        ModFunc::ShowReport(false, viewerCaption_, false, QString(), QString(), QString());
    ui::ui().setBusy(false);
}

// Places follow the list here, so the letters A to G run down the screen in order. The true passes
// the letter twice.
frmBorrowReport::frmBorrowReport(QWidget* parent)
    : FilmReportOptions(QStringLiteral("frmBorrowReport"), QStringLiteral("Borrowed Films Report Options"),
                        QStringLiteral("Borrowed Films"),
                        {{"Patient Name", 1},
                         {"Examination", 2},
                         {"Result Date", 3},
                         {"Borrower", 4},
                         {"Date Borrowed", 5},
                         {"Location", 6},
                         {"Encoder", 7}},
                        QStringLiteral("BorrowedFilms.rpt"), QStringLiteral("Borrowed Films Report"), true, parent)
{}

// List order and screen order differ here: "Borrower" has index 3 and sends "D" but stands
// seventh, while "Returned by" has index 7 and sends "H" but stands fourth. The places must stay
// distinct, since the sort does not settle the order of equal ones.
frmReturnReport::frmReturnReport(QWidget* parent)
    : FilmReportOptions(QStringLiteral("frmReturnReport"), QStringLiteral("Returned Films Report Options"),
                        QStringLiteral("Returned Films Report"),
                        {{"Patient Name", 1},
                         {"Examination", 2},
                         {"Result Date", 3},
                         {"Borrower", 7},
                         {"Date Borrowed", 8},
                         {"Location", 9},
                         {"Encoder (Borrow)", 10},
                         {"Returned by", 4},
                         {"Date Returned", 5},
                         {"Encoder (Return)", 6}},
                        QStringLiteral("ReturnedFilms.rpt"), QStringLiteral("Returned Films Report"), false, parent)
{}

} // namespace talvir
