// The panels of the coded interpretation maintenance that stand over its
// tabs (the doctors' template map and the interpretation's result table),
// and its printouts.
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "results/frminterpretbuild.h"
#include "results/masterdata.h"
#include "suite/currentuser.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

// Runs two panels that float over the form's tabs, and its printouts. Both panels are built
// hidden, and their buttons toggle them. The template panel goes from doctor ID to template list
// to the enabled tick, each step reading the database, and saving needs an approver's
// confirmation. The result table lives in its edit boxes: one pair of methods copies them to and
// from a ResultTable, which is read when the panel opens with a code and stored on Update. The
// printouts open a report first and fill in the shared report object only once that has succeeded.
void frmInterpretBuild::buildTemplatePanel()
{
    frmTemplate = ui::make<QGroupBox>(this, QStringLiteral("frmTemplate"), QString());
    frmTemplate->setAutoFillBackground(true);
    // The selector matches the object name, which keeps the border off the child widgets. Renaming
    // the box without changing the selector would lose the border.
    frmTemplate->setStyleSheet(QStringLiteral("#frmTemplate { border: 2px solid palette(dark); }"));
    txtDocID = results::newLineEdit(frmTemplate, "txtDocID");
    lblDoctor = ui::make<QLabel>(frmTemplate, QStringLiteral("lblDoctor"));
    lblDoctor->setMinimumWidth(220);
    lstBox = ui::make<QListWidget>(frmTemplate, QStringLiteral("lstBox"));
    chkEnabled = ui::make<QCheckBox>(frmTemplate, QStringLiteral("chkEnabled"), QStringLiteral("Enabled"));
    cmdSaveTemp = results::newButton(frmTemplate, "cmdSaveTemp", QStringLiteral("Save"));
    auto* grid = new QGridLayout;
    ui::addRow(grid, QStringLiteral(" Doctor ID"), txtDocID);
    grid->addWidget(new QLabel(QStringLiteral(" Doctor Name"), frmTemplate), 1, 0);
    grid->addWidget(lblDoctor, 1, 1);
    auto* layout = new QVBoxLayout(frmTemplate);
    layout->addLayout(grid);
    layout->addWidget(lstBox, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(chkEnabled);
    foot->addStretch(1);
    foot->addWidget(cmdSaveTemp);
    layout->addLayout(foot);
    frmTemplate->resize(420, 320);
    // The explicit hide matters twice: Qt would otherwise show the panel together with the form,
    // and cmdTemplates_Click toggles on this hidden state.
    frmTemplate->setVisible(false);
    ui::setTabOrder({txtDocID, lstBox, chkEnabled, cmdSaveTemp});

    connect(txtDocID, &QLineEdit::textChanged, this, [this] { txtDocID_Change(); });
    // Clearing the list reports row -1 if an entry was current, which happens as soon as the
    // doctor ID is edited. The guard keeps that from being taken as a choice.
    connect(lstBox, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstBox_Click();
    });
    connect(cmdSaveTemp, &QPushButton::clicked, this, [this] { cmdSaveTemp_Click(); });
}

void frmInterpretBuild::buildResultTablePanel()
{
    fraResultTable = ui::make<QFrame>(this, QStringLiteral("fraResultTable"));
    fraResultTable->setFrameShape(QFrame::StyledPanel);
    fraResultTable->setAutoFillBackground(true);
    fraResultTable->setLineWidth(2);
    Label22 =
        ui::make<QLabel>(fraResultTable, QStringLiteral("Label22"), QStringLiteral("Examinations Without Result"));
    lblUpdate = results::newButton(fraResultTable, "lblUpdate", QStringLiteral("Update"));
    lblCancelNoResult = results::newButton(fraResultTable, "lblCancelNoResult", QStringLiteral("Cancel"));
    for (QPushButton* b : {lblUpdate, lblCancelNoResult})
        b->setFlat(true);

    // The defaults are one flat list of 13 headings: 0 and 1 are the heads, 2 to 5 the subheads, 6
    // to 12 the row labels. So txtFieldRow[3] starts with heading 9. resultTable and
    // showResultTable use the same offsets, and all three must change together.
    const auto& defaults = results::defaultResultTableHeadings();
    auto box = [this](const QString& name, const QString& text) {
        // The temporary byte array lives until the end of this full expression, so the pointer is
        // valid for the call but must not be kept beyond it.
        QLineEdit* e = results::newLineEdit(fraResultTable, name.toLatin1().constData());
        e->setText(text);
        e->installEventFilter(this);
        return e;
    };
    for (int i = 0; i < 2; ++i)
        txtHead[size_t(i)] = box(QStringLiteral("txtHead%1").arg(i + 1), defaults[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        txtSubHead[size_t(i)] = box(QStringLiteral("txtSubHead%1").arg(i + 1), defaults[size_t(2 + i)]);
    for (int i = 0; i < 7; ++i)
        txtFieldRow[size_t(i)] = box(QStringLiteral("txtFieldRow%1").arg(i + 1), defaults[size_t(6 + i)]);
    for (int n = 0; n < 28; ++n)
        txtResultGrid[size_t(n)] = box(ui::indexed(QStringLiteral("txtResultGrid"), n), QString());

    auto* grid = new QGridLayout;
    // Each head spans two of the four cell columns, 1 to 2 and 3 to 4. Column 0 is left to the row
    // labels.
    grid->addWidget(txtHead[0], 0, 1, 1, 2);
    grid->addWidget(txtHead[1], 0, 3, 1, 2);
    for (int c = 0; c < 4; ++c)
        grid->addWidget(txtSubHead[size_t(c)], 1, 1 + c);
    for (int r = 0; r < 7; ++r) {
        grid->addWidget(txtFieldRow[size_t(r)], 2 + r, 0);
        // Cells are stored row by row, four to a row. Row 2, column 3 is cell 4 * 2 + 3 = 11 and
        // sits at grid row 4, column 4; the last one, row 6, column 3, is cell 27.
        for (int c = 0; c < 4; ++c)
            grid->addWidget(txtResultGrid[size_t(4 * r + c)], 2 + r, 1 + c);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(Label22, 1);
    top->addWidget(lblUpdate);
    top->addWidget(lblCancelNoResult);
    auto* layout = new QVBoxLayout(fraResultTable);
    layout->addLayout(top);
    layout->addLayout(grid);
    fraResultTable->resize(620, 300);
    fraResultTable->setVisible(false);

    // Tab goes head by head, then row by row: the row's label, then its cells.
    QWidget* previous = txtHead[0];
    // setTabOrder links just one pair of widgets, so the chain has to remember the last widget and
    // move on with every call.
    auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(txtHead[1]);
    for (QLineEdit* e : txtSubHead)
        chain(e);
    for (int r = 0; r < 7; ++r) {
        chain(txtFieldRow[size_t(r)]);
        for (int c = 0; c < 4; ++c)
            chain(txtResultGrid[size_t(4 * r + c)]);
    }

    connect(lblUpdate, &QPushButton::clicked, this, [this] { lblUpdate_Click(); });
    connect(lblCancelNoResult, &QPushButton::clicked, this, [this] { lblCancelNoResult_Click(); });
}

// --- The doctors' template map ------------------------------------------------

void frmInterpretBuild::cmdTemplates_Click()
{
    // isHidden tells whether the panel itself was hidden, whatever the state of its parent. The
    // test below therefore sees the state just set, and the panel is raised and focused only when
    // it has been opened.
    frmTemplate->setVisible(frmTemplate->isHidden());
    if (!frmTemplate->isHidden()) {
        frmTemplate->raise();
        txtDocID->setFocus();
    }
}

// Runs on every change of the text, so each keystroke looks the doctor up again. The list is
// emptied first, so a failed lookup leaves no templates to choose from. The templates are read by
// the session's revenue ID and not by doctor, so they are listed even when the ID names nobody.
void frmInterpretBuild::txtDocID_Change()
{
    lstBox->clear();
    try {
        const auto name = results::templateDoctorName(userDb(), txtDocID->text());
        // A code that names no doctor leaves no other doctor's name behind.
        lblDoctor->setText(name ? *name : QString());
        lstBox->addItems(results::templateFormTypes(userDb(), session().gRevenueIdUS));
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The doctor's templates cannot be read."), e);
    }
}

void frmInterpretBuild::lstBox_Click()
{
    IsNewTemplateMapRow = false;
    const QListWidgetItem* item = lstBox->currentItem();
    if (!item)
        return;
    try {
        // The first two characters of the list entry are the template's key, and cmdSaveTemp_Click
        // cuts the same two. The answer has three states: no value means the doctor has no row for
        // this template, which marks it as new and leaves the box unticked; false is an existing
        // row that is disabled; true ticks the box.
        const auto enabled = results::templateEnabled(userDb(), txtDocID->text(), item->text().left(2));
        IsNewTemplateMapRow = !enabled;
        chkEnabled->setChecked(enabled.value_or(false));
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The doctor's template cannot be read."), e);
    }
}

void frmInterpretBuild::cmdSaveTemp_Click()
{
    const QListWidgetItem* item = lstBox->currentItem();
    // The selection is tested here because the item is dereferenced below, and editing the doctor
    // ID empties the list.
    if (txtDocID->text().trimmed().isEmpty() || !item) {
        ui::MsgBox(QStringLiteral("Please enter a doctor and choose a template first."), ui::Buttons::OK,
                   ui::Icon::Information);
        return;
    }
    try {
        // Without confirmation nothing is written and the panel stays open with its choices.
        if (!results::approverConfirms(this))
            return;
        results::saveTemplateMap(userDb(), txtDocID->text(), item->text().left(2), chkEnabled->isChecked(), context());
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The doctor's template could not be saved."), e);
        return;
    }
    IsNewTemplateMapRow = false;
    ui::MsgBox(QStringLiteral("Template Saved."), ui::Buttons::OK, ui::Icon::None);
    frmTemplate->setVisible(false);
}

// --- The interpretation's result table ----------------------------------------

results::ResultTable frmInterpretBuild::resultTable() const
{
    // Gathers the boxes into one table, the reverse of showResultTable. It reads what is on
    // screen, including edits not yet stored.
    results::ResultTable t;
    for (int i = 0; i < 2; ++i)
        t.headings[size_t(i)] = txtHead[size_t(i)]->text();
    for (int i = 0; i < 4; ++i)
        t.headings[size_t(2 + i)] = txtSubHead[size_t(i)]->text();
    for (int i = 0; i < 7; ++i)
        t.headings[size_t(6 + i)] = txtFieldRow[size_t(i)]->text();
    for (int n = 0; n < 28; ++n)
        t.cells[size_t(n)] = txtResultGrid[size_t(n)]->text();
    return t;
}

// Overwrites every heading and cell box, so nothing of the table shown before remains.
void frmInterpretBuild::showResultTable(const results::ResultTable& t)
{
    for (int i = 0; i < 2; ++i)
        txtHead[size_t(i)]->setText(t.headings[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        txtSubHead[size_t(i)]->setText(t.headings[size_t(2 + i)]);
    for (int i = 0; i < 7; ++i)
        txtFieldRow[size_t(i)]->setText(t.headings[size_t(6 + i)]);
    for (int n = 0; n < 28; ++n)
        txtResultGrid[size_t(n)]->setText(t.cells[size_t(n)]);
}

void frmInterpretBuild::ClearResultTable()
{
    // A fresh ResultTable is shown, so the headings are reset along with the cells.
    showResultTable({});
}

void frmInterpretBuild::cmdResultTable_Click()
{
    // Pressing the button while the panel is open closes it just as Cancel does: the typed values
    // are dropped and nothing is stored.
    if (!fraResultTable->isHidden()) {
        fraResultTable->setVisible(false);
        ClearResultTable();
        return;
    }
    // With no code, or no table stored for it, the boxes keep what they already hold. A failed
    // read is reported and the panel still opens.
    if (!txtCode->text().isEmpty()) {
        try {
            if (const auto table = results::readResultTable(userDb(), txtCode->text(), session().gSectionRevenueId))
                showResultTable(*table);
        } catch (const std::exception& e) {
            results::showFailure(QStringLiteral("The result table cannot be read."), e);
        }
    }
    fraResultTable->setVisible(true);
    fraResultTable->raise();
    txtHead[0]->setFocus();
}

void frmInterpretBuild::lblUpdate_Click()
{
    // Without a code there is no key to store under. The panel then merely closes, and the boxes
    // keep their text for resultTable to read later.
    if (!txtCode->text().isEmpty()) {
        try {
            results::storeResultTable(userDb(), txtCode->text(), session().gSectionRevenueId, resultTable(),
                                      results::actingUser());
        } catch (const std::exception& e) {
            results::showFailure(QStringLiteral("The result table could not be saved."), e);
            // Leaving the panel open after a failure keeps the typed table on screen for another
            // try.
            return;
        }
    }
    fraResultTable->setVisible(false);
}

void frmInterpretBuild::lblCancelNoResult_Click()
{
    // Discards the boxes only; a table already stored under the code is not touched and is read
    // again at the next opening.
    fraResultTable->setVisible(false);
    ClearResultTable();
}

// --- Printouts -----------------------------------------------------------------

bool frmInterpretBuild::OpenMainReport1(const QString& strReportFileName, const QVariantList& strParameters)
{
    // The shared report is written to only after a successful open.
    if (!ModFunc::OpenReport(strReportFileName, QStringLiteral("RADIOLOGY"), strParameters))
        return false;
    ModFunc::gReport->setText(0, session().gHospitalName);
    ModFunc::gReport->setText(1, session().gHospitalAddress);
    return true;
}

void frmInterpretBuild::cmdPrint_Click()
{
    const auto& s = session();
    ui::ui().setBusy(true);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/CodedInterpretation.rpt");
    // The parameters are matched by position, so their order must follow the report: hospital
    // name, address, section, code.
    if (OpenMainReport1(path, {s.gHospitalName, s.gHospitalAddress, s.gSectionRevenueId, txtCode->text().trimmed()}))
        ModFunc::ShowReport(true, QStringLiteral("List of Coded Interpretations"), false, QString(), QString(),
                            QString());
    ui::ui().setBusy(false);
}

void frmInterpretBuild::PreviewResultReport(const QString& caption)
{
    const auto& s = session();
    const std::pair<const char*, const char*> titles[] = {
        {"CTSCAN", "C.T. SCAN SECTION"}, {"XRAY", "X-RAY SECTION"},        {"ULTRA", "ULTRASOUND SECTION"},
        {"MRI", "MRI SECTION"},          {"MAMMO", "MAMMOGRAPHY SECTION"}, {"OBULTRA", "OB ULTRASOUND SECTION"},
        {"NUCLEAR", "NUCLEAR SECTION"}};
    QString department;
    // A section code that is not in the table leaves the department empty. The match is exact and
    // case-sensitive: "MRI" gives "MRI SECTION", "mri" gives nothing.
    for (const auto& [code, title] : titles)
        if (s.gSectionCode == QLatin1String(code))
            department = QLatin1String(title);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/RadioResult.rpt");
    // Opened with no positional parameters, because they are set by name below. That has to happen
    // before the report is shown.
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"), {}))
        return;
    // The user ID is left empty when nobody is signed in to the session, which avoids
    // dereferencing a null user.
    const std::pair<const char*, QString> values[] = {
        {"STRDEPARTMENT", department},
        {"HOSPITAL", s.gHospitalName},
        {"ADDRESS", s.gHospitalAddress},
        {"USERID", s.gCurrentUser ? s.gCurrentUser->employeecode() : QString()},
        {"RADIOLOGYID", QString()}};
    reports::Report& report = *ModFunc::gReport;
    for (const auto& [name, value] : values)
        report.setParameterValue(QLatin1String(name), value);
    ModFunc::ShowReport(false, QStringLiteral("Result: ") + caption, false, QString(), QString(), QString());
}

} // namespace talvir
