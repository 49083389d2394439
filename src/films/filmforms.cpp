/*
 * Builds and fills the widgets that film dialogs have in common: headed value labels, the exam
 * grid of a folder, state icons and the way into the technologist picker. The folder grid has an
 * order of use: makeFolderGrid() creates the columns, showFolderExams() creates the cells, and
 * only then can setFolderMark() change a row. A row's mark is kept in the grid itself, as the text
 * of column 6, and the picture in column 0 merely shows it. The functions hold no dialog state;
 * what outlives a call here is the icons, made on first use.
 */
#include "films/filmforms.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "films/filmroom.h"
#include "lookups/frmsearchradtech.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>

namespace talvir::films {

// Logs under the session's user code, even where actingUser() gives the approver for the saved
// record.
void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

QString actingUser()
{
    return businessLogUser(LogUser::Approver);
}

QLabel* makeValue(QWidget* form, const char* objectName, const QString& placeholder)
{
    auto* label = ui::make<QLabel>(form, QLatin1String(objectName), placeholder);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    // Keeps an empty value from shrinking to a sliver.
    label->setMinimumWidth(90);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The labels may be created on the form first: adding them to the group's layout makes them
// children of the group, which then deletes them. The caller still has to place the returned group
// in the form's own layout.
QGroupBox* makeHeadedGroup(QWidget* form, const QString& title, const QStringList& headings,
                           const QList<QLabel*>& values)
{
    auto* group = new QGroupBox(title, form);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < values.size(); ++i) {
        // value() gives an empty heading when there are fewer headings than values, where at()
        // would fail.
        auto* heading = new QLabel(headings.value(i), group);
        heading->setBuddy(values.at(i));
        grid->addWidget(heading, 0, i);
        grid->addWidget(values.at(i), 1, i);
    }
    return group;
}

QGroupBox* makePatientInfo(QWidget* form, QLabel* last, QLabel* first, QLabel* middle)
{
    return makeHeadedGroup(form, QStringLiteral("Patient Info"),
                           {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Middle Name")},
                           {last, first, middle});
}

void showPatientNames(const FilmRequest& request, QLabel* last, QLabel* first, QLabel* middle)
{
    last->setText(request.lastName);
    first->setText(request.firstName);
    middle->setText(request.middleName);
}

namespace {

// Watches one code box for Enter. The box is its parent, so the filter is deleted with it and box_
// stays valid for as long as events arrive.
class RadTechEnter : public QObject {
  public:
    RadTechEnter(QLineEdit* box, QString indicator) : QObject(box), box_(box), indicator_(std::move(indicator)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return is the main key and Enter the one on the number pad; both open the picker.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                pickRadTech(indicator_, box_->text().trimmed());
                // Consumed, so that the same key press does not also trigger the dialog's default
                // button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* box_;
    QString indicator_;
};

} // namespace

void openRadTechPickerOnEnter(QLineEdit* txtRadCode, const QString& indicator)
{
    txtRadCode->installEventFilter(new RadTechEnter(txtRadCode, indicator));
}

namespace {

// Divides in whole numbers and drops the remainder: 1000 gives 66, and 1 to 14 give 0.
constexpr int twips(int t)
{
    return t / 15;
}

QIcon disc(const QColor& colour)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(150));
    // The circle takes 12 of the 16 pixels, which leaves a margin of 2 for the smoothed outline.
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

} // namespace

// The discs are local statics because a pixmap can be made only once the application object
// exists; the first call draws all three. A state that is neither Returned nor Due gets the disc
// for a film that is out.
QIcon loanStateIcon(LoanState state)
{
    static const QIcon returned = disc(QColor(0x2e, 0x9d, 0x4f));
    static const QIcon out = disc(QColor(0xf2, 0xb1, 0x1d));
    static const QIcon due = disc(QColor(0xd6, 0x2d, 0x20));
    return state == LoanState::Returned ? returned : state == LoanState::Due ? due : out;
}

QIcon folderMarkIcon()
{
    // Taken from the style in force at the first call; a later change of style does not alter it.
    static const QIcon mark = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    return mark;
}

// The array's fixed length of 7 ties the widths to the columns. Callers of the mark functions rely
// on the column order, since these address columns 0 and 6 by number.
QTableWidget* makeFolderGrid(QWidget* form, const char* objectName, const std::array<int, 7>& widths)
{
    auto* grid = ui::make<QTableWidget>(form, QLatin1String(objectName));
    grid->setColumnCount(7);
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("RequestNum"), QStringLiteral("Code"),
                                     QStringLiteral("Examination"), QStringLiteral("Request Date"),
                                     QStringLiteral("Films"), QStringLiteral("Mark")});
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int c = 0; c < 7; ++c) {
        grid->setColumnWidth(c, twips(widths.at(static_cast<size_t>(c))));
        // Tests the width as given, not as converted. A hidden column keeps its cells, so the flag
        // in column 6 can still be read when the user does not see it.
        grid->setColumnHidden(c, widths.at(static_cast<size_t>(c)) == 0);
    }
    return grid;
}

// Changes picture and flag together so that they cannot disagree. A row whose cells do not exist
// yet, or a row outside the grid, is left alone without notice.
void setFolderMark(QTableWidget* grid, int row, bool marked)
{
    QTableWidgetItem* mark = grid->item(row, 0);
    QTableWidgetItem* flag = grid->item(row, 6);
    if (!mark || !flag)
        return;
    mark->setIcon(marked ? folderMarkIcon() : QIcon());
    flag->setText(marked ? QStringLiteral("Y") : QString());
}

// Goes by the flag's text and ignores the picture. A missing cell counts as not marked, and a
// small "y" does not count as a mark.
bool isFolderMarked(const QTableWidget* grid, int row)
{
    const QTableWidgetItem* flag = grid->item(row, 6);
    return flag && flag->text().trimmed() == QLatin1String("Y");
}

void showFolderExams(QTableWidget* grid, const std::vector<FolderExam>& exams)
{
    // Going through zero rows discards the old cells, so no mark or selection from the previous
    // folder remains.
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(exams.size()));
    for (int r = 0; r < grid->rowCount(); ++r) {
        const FolderExam& e = exams.at(static_cast<size_t>(r));
        // The C locale keeps the date the same whatever the user's regional settings.
        const QString date = QLocale::c().toString(e.requestDate.date(), QStringLiteral("MM/dd/yyyy"));
        const QString values[] = {QString(), e.requestNum, e.code, e.exam, date, e.films, QString()};
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(values[c]);
            // Leaves out the editable flag, so a cell cannot be typed into but its row can be
            // selected.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid->setItem(r, c, item);
        }
        // Comes after the inner loop because the mark needs the cells of columns 0 and 6 to exist.
        setFolderMark(grid, r, e.marked);
    }
    // The shown columns are at least as wide as what they hold.
    for (int c = 3; c <= 5; ++c) {
        // Fitting to contents can also narrow a column, so the earlier width is kept as the floor:
        // 120 with contents of 90 stays 120, with contents of 150 it becomes 150. Refilling the
        // same grid therefore widens these columns but does not narrow them.
        const int width = grid->columnWidth(c);
        grid->resizeColumnToContents(c);
        grid->setColumnWidth(c, std::max(width, grid->columnWidth(c)));
    }
}

void sayRequestNotFound(const QString& requestNum)
{
    ui::MsgBox(QStringLiteral("Request %1 was not found in this section; there is nothing to save.").arg(requestNum),
               ui::Buttons::OK, ui::Icon::Information);
}

// The picker is a shared instance, so the search text and the indicator are both set at each
// opening, even when empty, and before it is shown.
void pickRadTech(const QString& indicator, const QString& searchText)
{
    frmSearchRadTech& picker = frmSearchRadTech::instance();
    picker.setSearchText(searchText);
    picker.setIndicator(indicator);
    try {
        picker.showPicker();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The technologists could not be listed."), e);
    }
}

} // namespace talvir::films
