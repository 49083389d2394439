/*
 * Holds two dialogs over the film types of a section: frmBuildFilms maintains the types, and
 * frmFilmType takes a number of films for each. In the first, Form_Load reads the types into
 * types_ and the grid row for row, a picked row is copied into the entry boxes, and a finished add
 * or update reads the list again. Which of Add, Save and Update can be used follows the step the
 * form is in. In the second, showDialog fills the grid with zeros, key presses change the numbers,
 * and Ok turns the grid into the text kept in films_.
 */
#include "films/frmbuildfilms.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "films/filmforms.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "server/sectiontables.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

// Widths were laid out in twips, 15 to a pixel.
constexpr int twips(int t)
{
    return t / 15;
}

QTableWidget* makeList(QWidget* parent, const QStringList& headings)
{
    auto* grid = ui::make<QTableWidget>(parent, "grdFilms");
    grid->setColumnCount(static_cast<int>(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// An item in every cell matters in frmFilmType, which uses item(row, column) without a null test;
// QTableWidget returns null for a cell that was never set.
QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

frmBuildFilms::frmBuildFilms(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildFilms"));
    setWindowTitle(QStringLiteral("Films"));
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Films"));
    grdFilms =
        makeList(this, {QString(), QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Active")});
    // The columns come to 6, 65, 178 and 65 pixels, the last three with 12 added: 800 / 15 is 53
    // with the rest dropped, plus 12. The minimum width below is 280 + 60 = 340, which leaves 26
    // beyond their sum of 314.
    const int widths[] = {100, 800, 2500, 800};
    for (int c = 0; c < 4; ++c)
        grdFilms->setColumnWidth(c, twips(widths[c]) + (c ? 12 : 0));
    grdFilms->setMinimumWidth(twips(4200) + 60);
    grdFilms->installEventFilter(this);

    fraDataEntry = ui::make<QGroupBox>(this, "fraDataEntry", "Data Entry");
    txtCode = ui::make<QLineEdit>(fraDataEntry, "txtCode");
    txtDescription = ui::make<QLineEdit>(fraDataEntry, "txtDescription");
    chkActive = ui::make<QCheckBox>(fraDataEntry, "chkActive", "&Active");
    for (QLineEdit* box : {txtCode, txtDescription}) {
        box->installEventFilter(this);
        ModFunc::InstallKeyFilter(box, ModFunc::UpperKeyAscii);
    }
    // Codes are drawn from the section's counter, never typed.
    txtCode->setReadOnly(true);
    txtDescription->setMaxLength(100);
    auto* entry = new QGridLayout(fraDataEntry);
    ui::addRow(entry, QStringLiteral(" Code          :"), txtCode);
    ui::addRow(entry, QStringLiteral(" Description :"), txtDescription);
    entry->addWidget(chkActive, 2, 1);

    cmdAdd = ui::make<QPushButton>(this, "cmdAdd", "Add");
    cmdUpdate = ui::make<QPushButton>(this, "cmdUpdate", "Update");
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "Close");
    for (QPushButton* b : {cmdAdd, cmdUpdate, cmdSave, cmdClose})
        b->setAutoDefault(false);

    auto* list = new QGroupBox(QStringLiteral("List of Films"), this);
    (new QVBoxLayout(list))->addWidget(grdFilms);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(list, 1);
    layout->addWidget(fraDataEntry);
    layout->addLayout(ui::buttonRow({cmdAdd, cmdUpdate, cmdSave, cmdClose}));
    resize(480, 520);
    ui::setTabOrder({grdFilms, txtCode, txtDescription, chkActive, cmdAdd, cmdUpdate, cmdSave, cmdClose});

    connect(grdFilms, &QTableWidget::cellClicked, this, [this](int row, int) { grdFilms_Pick(row); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildFilms::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildFilms::cmdSave_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmBuildFilms::cmdUpdate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmBuildFilms::cmdClose_Click);
}

// Opens the form only for a section code that sectionOfCode knows. section_ has to be set before
// Form_Load, which lists the types by it, and a failed first read keeps the form from showing.
void frmBuildFilms::display(QWidget* parent)
{
    if (!server::sectionOfCode(session().gSectionCode)) {
        ui::MsgBox(QStringLiteral("Please choose a section first."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    frmBuildFilms form(parent);
    form.section_ = session().gSectionCode;
    ModFunc::ApplyColorScheme(&form, {form.Label6}, {form.Label6});
    films::logPhrase(QStringLiteral("Open Build Films; "));
    if (form.Form_Load())
        ui::ui().showModal(&form);
}

// Enabling the group box does not revive a child that was disabled on its own: txtCode, switched
// off by grdFilms_Pick, stays so until cmdAdd_Click enables it.
void frmBuildFilms::setDataEntry(bool enabled)
{
    fraDataEntry->setEnabled(enabled);
}

// Puts the form into its starting state, at first and again after an add or update. types_ is
// assigned only when the read succeeds, so on failure it still matches the rows in the grid; false
// then means that, apart from Save, the buttons were not reset.
bool frmBuildFilms::Form_Load()
{
    cmdSave->setEnabled(false);
    try {
        types_ = films::listFilmTypes(userDb(), section_);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The section's film types could not be read."), e);
        return false;
    }
    grdFilms->setRowCount(0);
    grdFilms->setRowCount(static_cast<int>(types_.size()));
    // Grid row r is types_[r], and grdFilms_Pick depends on that; sorting the grid would break the
    // match.
    for (int r = 0; r < grdFilms->rowCount(); ++r) {
        const films::FilmType& t = types_.at(static_cast<size_t>(r));
        grdFilms->setItem(r, 0, cell(QString()));
        grdFilms->setItem(r, 1, cell(t.code));
        grdFilms->setItem(r, 2, cell(t.description));
        grdFilms->setItem(r, 3, cell(t.active ? QStringLiteral("1") : QStringLiteral("0")));
    }
    cmdAdd->setEnabled(true);
    cmdUpdate->hide();
    setDataEntry(false);
    return true;
}

void frmBuildFilms::grdFilms_Pick(int row)
{
    // currentRow is -1 when nothing is current, and Enter passes it on, so the range is tested
    // before types_ is indexed.
    if (row < 0 || row >= static_cast<int>(types_.size()))
        return;
    const films::FilmType& t = types_.at(static_cast<size_t>(row));
    if (t.description.trimmed().isEmpty())
        return;
    // From here the form is changing an existing type: Update appears, Save is off so that the
    // entry is not added as a new type, and the code is locked because it tells updateFilmType
    // which type to change.
    cmdUpdate->show();
    txtCode->setText(t.code);
    txtDescription->setText(t.description);
    chkActive->setChecked(t.active);
    setDataEntry(true);
    txtCode->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdAdd->setEnabled(true);
}

// Switches the form to adding. The entry frame is enabled first because a disabled box could not
// take the focus at the end.
void frmBuildFilms::cmdAdd_Click()
{
    setDataEntry(true);
    cmdAdd->setEnabled(false);
    cmdSave->setEnabled(true);
    txtCode->clear();
    txtDescription->clear();
    chkActive->setChecked(false);
    cmdUpdate->hide();
    txtCode->setEnabled(true);
    // The code shown is only a proposal: cmdSave_Click takes the real one from addFilmType. A
    // failed read therefore leaves the box empty, but Save stays usable.
    try {
        txtCode->setText(films::proposeFilmTypeCode(userDb(), section_));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The next film-type code could not be read."), e);
    }
    txtDescription->setFocus();
}

void frmBuildFilms::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    if (txtDescription->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please type the film's description."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message"));
        txtDescription->setFocus();
        return;
    }
    QString code;
    try {
        // A login id other than 0 needs the administrator's password; when it is not given, the
        // method ends with the entry as typed. The call sits inside the try, so an exception from
        // it is shown like one from the add.
        if (session().gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        code = films::addFilmType(userDb(), section_, txtDescription->text(), chkActive->isChecked());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The film type could not be added."), e);
        return;
    }
    // The code drawn may be later than the one proposed, when another
    // workstation added meanwhile.
    txtCode->setText(code);
    ui::MsgBox(QStringLiteral("Data Successfully Added."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Message"));
    // The list shows the new film type at once, so that it is not added twice.
    const QString description = txtDescription->text();
    Form_Load();
    // Form_Load has locked the entry frame; it is opened again so that the added type stays in
    // view. Update is hidden and Save off, so the next step is Add or a pick from the list.
    setDataEntry(true);
    txtCode->setText(code);
    txtDescription->setText(description);
    // Form_Load returns early when its read fails, and Add would then still be off from
    // cmdAdd_Click.
    cmdAdd->setEnabled(true);
    cmdSave->setEnabled(false);
}

void frmBuildFilms::cmdUpdate_Click()
{
    if (!ui::checkTypedText(this))
        return;
    const films::FilmType type{txtCode->text(), txtDescription->text(), chkActive->isChecked()};
    try {
        if (session().gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        // False means that the type is gone from the section's list, so the list is read again to
        // show what is left.
        if (!films::updateFilmType(userDb(), section_, type)) {
            ui::MsgBox(QStringLiteral("Film type %1 is no longer in the list.").arg(type.code), ui::Buttons::OK,
                       ui::Icon::Information, QStringLiteral("Message"));
            Form_Load();
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The film type could not be saved."), e);
        return;
    }
    // The screen opens afresh, as when it was first opened.
    films::logPhrase(QStringLiteral("Open Build Films; "));
    Form_Load();
    films::logPhrase(QStringLiteral("Click Save; "));
    ui::MsgBox(QStringLiteral("Data successfully saved."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Save"));
    // Form_Load hides the button itself, except when its read fails; this covers that case.
    cmdUpdate->hide();
}

void frmBuildFilms::cmdClose_Click()
{
    films::logPhrase(QStringLiteral("Exit Build Films; "));
    reject();
}

void frmBuildFilms::done(int result)
{
    films::logPhrase(QStringLiteral("Exit Build Films; "));
    QDialog::done(result);
}

bool frmBuildFilms::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter picks the list's row, and moves on from a box as Tab does.
        if (enter && watched == grdFilms) {
            grdFilms_Pick(grdFilms->currentRow());
            return true;
        }
        if (enter && (watched == txtCode || watched == txtDescription)) {
            // Follows the tab order set in the constructor, for example from txtDescription to
            // chkActive.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmFilmType::frmFilmType(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFilmType"));
    setWindowTitle(QStringLiteral("List of Films"));
    setModal(true);
    ui::registerForm(this);
    grdFilms = makeList(this, {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("No. of Films")});
    grdFilms->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdFilms->horizontalHeader()->setStretchLastSection(true);
    grdFilms->setColumnWidth(1, 220);
    grdFilms->installEventFilter(this);
    cmdOk = ui::make<QPushButton>(this, "cmdOk", "&Ok");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    cmdOk->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdFilms);
    layout->addLayout(ui::buttonRow({cmdOk, cmdClose}));
    resize(420, 360);
    connect(cmdOk, &QPushButton::clicked, this, &frmFilmType::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        films_.clear();
        reject();
    });
}

// Each showing starts from no choice: films_ is emptied before the read, and the numbers go back
// to 0. A failed read gives Rejected, the value QDialog also uses for a cancelled dialog.
int frmFilmType::showDialog()
{
    films_.clear();
    std::vector<films::FilmType> types;
    try {
        types = films::listFilmTypes(userDb(), session().gSectionCode);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The section's film types could not be read."), e);
        return Rejected;
    }
    grdFilms->setRowCount(static_cast<int>(types.size()));
    for (int r = 0; r < grdFilms->rowCount(); ++r) {
        grdFilms->setItem(r, 0, cell(types.at(static_cast<size_t>(r)).code));
        grdFilms->setItem(r, 1, cell(types.at(static_cast<size_t>(r)).description));
        grdFilms->setItem(r, 2, cell(QStringLiteral("0")));
    }
    if (grdFilms->rowCount() > 0)
        grdFilms->setCurrentCell(0, 2);
    return ui::ui().showModal(this);
}

// Passes every line, those still at 0 included, to chosenFilmsText in grid order, each as
// description and number; the code column is not used. films_ is set before accept, so it is ready
// when the dialog closes.
void frmFilmType::cmdOk_Click()
{
    std::vector<std::pair<QString, QString>> lines;
    for (int r = 0; r < grdFilms->rowCount(); ++r)
        lines.emplace_back(grdFilms->item(r, 1)->text(), grdFilms->item(r, 2)->text());
    films_ = films::chosenFilmsText(lines);
    accept();
}

bool frmFilmType::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdFilms && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdOk_Click();
            return true;
        }
        // A digit typed on a line is its number of films.
        const QString text = key->text();
        // The digit replaces the number instead of being appended: 1 and then 2 leaves 2, so a
        // line holds 0 to 9. The row test is needed because item would return null without a
        // current row. The current column does not matter; the number goes to column 2.
        if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' && grdFilms->currentRow() >= 0) {
            grdFilms->item(grdFilms->currentRow(), 2)->setText(text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
