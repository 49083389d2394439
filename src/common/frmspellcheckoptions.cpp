/*
 * Runs dictionary maintenance from a small dialog: one button rebuilds the spell-check dictionary
 * from the full word list, another adds the words of a chosen list. The controls sit in a group
 * box that stays hidden until cmdAdmin_Click finds a user who may change settings. Both jobs run
 * inside their click handler and report through a callback, which writes the counts to lblStatus
 * and then calls keepGoing to let events through and read the Stop box. lblFile both shows the
 * path for an update and is where that path is stored.
 */
#include "common/frmspellcheckoptions.h"
#include "common/session.h"
#include "common/spellcheck.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "server/dictionary.h"
#include "suite/currentuser.h"
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

frmSpellCheckOptions::frmSpellCheckOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpellCheckOptions"));
    setWindowTitle(QStringLiteral("Spell Check Options"));

    cmdAdmin = ui::make<QPushButton>(this, "cmdAdmin", "Admin &Settings");
    fraOptions = ui::make<QGroupBox>(this, "fraOptions", "Options");
    cmdCreateDictionary = ui::make<QPushButton>(fraOptions, "cmdCreateDictionary", "&Re-Create Dictionary");
    Label2 = ui::make<QLabel>(fraOptions, "Label2", "wl.txt");
    cmdSelectFile = ui::make<QPushButton>(fraOptions, "cmdSelectFile", "Select &File...");
    lblFile = ui::make<QLabel>(fraOptions, "lblFile", server::dictionary::updateWordListPath());
    lblFile->setWordWrap(true);
    cmdUpdateDictionary = ui::make<QPushButton>(fraOptions, "cmdUpdateDictionary", "&Update Dictionary");
    chkStop = ui::make<QCheckBox>(fraOptions, "chkStop", "S&top");
    lblStatus = ui::make<QLabel>(fraOptions, "lblStatus");
    // With auto-default off, Enter pressed elsewhere in the dialog cannot start a rebuild or an
    // update by accident.
    for (QPushButton* b : {cmdAdmin, cmdCreateDictionary, cmdSelectFile, cmdUpdateDictionary})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(fraOptions);
    grid->addWidget(cmdCreateDictionary, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(cmdSelectFile, 1, 0);
    grid->addWidget(lblFile, 1, 1);
    grid->addWidget(cmdUpdateDictionary, 2, 0);
    grid->addWidget(chkStop, 2, 1);
    grid->addWidget(lblStatus, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    fraOptions->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(cmdAdmin);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraOptions);
    layout->addStretch();
    setMinimumWidth(480);

    ui::setTabOrder({cmdAdmin, cmdCreateDictionary, cmdSelectFile, cmdUpdateDictionary, chkStop});

    connect(cmdAdmin, &QPushButton::clicked, this, &frmSpellCheckOptions::cmdAdmin_Click);
    connect(cmdCreateDictionary, &QPushButton::clicked, this, &frmSpellCheckOptions::cmdCreateDictionary_Click);
    connect(cmdSelectFile, &QPushButton::clicked, this, &frmSpellCheckOptions::cmdSelectFile_Click);
    connect(cmdUpdateDictionary, &QPushButton::clicked, this, &frmSpellCheckOptions::cmdUpdateDictionary_Click);
}

// A session without a user counts as no permission, and the click then does nothing. Once shown,
// the group stays visible for the life of the dialog, since no method here hides it again.
void frmSpellCheckOptions::cmdAdmin_Click()
{
    const auto& user = session().gCurrentUser;
    if (user && user->CheckUserSettings()) {
        fraOptions->show();
        cmdCreateDictionary->setFocus();
    }
}

// Events run first so that a tick waiting in the queue is seen by the test after it, and so that
// the status text just set gets painted. False goes back through the progress callback as the
// request to stop.
bool frmSpellCheckOptions::keepGoing()
{
    ui::ui().doEvents();
    return !chkStop->isChecked();
}

void frmSpellCheckOptions::cmdCreateDictionary_Click()
{
    // Clears a tick left over from before; otherwise the first progress call would return false
    // and end the job at once.
    chkStop->setChecked(false);
    ui::ui().setBusy(true);
    try {
        // The connection that starts the work finishes it: the user is kept
        // while the progress lets the main window's timers run, since an
        // unlock there replaces the session's user and connection.
        const auto user = session().gCurrentUser;
        const auto result =
            spell::recreateDictionary(userDb(), server::dictionary::fullWordListPath(), [this](int added) {
                // Set before keepGoing, whose event run paints it. With 250 words added it reads
                // "Added...250 words."
                lblStatus->setText(QStringLiteral("Added...%1 words.").arg(added));
                return keepGoing();
            });
        // A stopped run comes back as an ordinary result, not as an exception, so the two endings
        // are told apart here.
        lblStatus->setText(result.stopped ? QStringLiteral("Stopped. The dictionary was left as it was.")
                                          : QStringLiteral("Database created! %1 words were added.").arg(result.added));
    } catch (const std::exception& e) {
        // The busy state ends before the error box opens, so it is not in force while the user
        // reads and answers it.
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The dictionary could not be re-created; it was left as it was."), e);
    }
    ui::ui().setBusy(false);
    chkStop->setChecked(false);
}

void frmSpellCheckOptions::cmdSelectFile_Click()
{
    // The dialog opens in the folder of the current file: "/lists/new.txt" gives "/lists".
    const QString start = QFileInfo(lblFile->text()).absolutePath();
    lblFile->setText(ui::ui().openFileName(QStringLiteral("Select File"),
                                           QStringLiteral("Word lists (*.txt);;All files (*)"), start));
}

void frmSpellCheckOptions::cmdUpdateDictionary_Click()
{
    chkStop->setChecked(false);
    ui::ui().setBusy(true);
    try {
        const auto user = session().gCurrentUser; // kept while the work runs, as for a re-creation
        spell::updateDictionary(userDb(), lblFile->text(), [this](int existing, int added) {
            lblStatus->setText(QStringLiteral("checking... exists:%1.  new:%2").arg(existing).arg(added));
            return keepGoing();
        });
        // Reached only when no exception was thrown; after a failure the label keeps the last
        // progress text.
        lblStatus->setText(QStringLiteral("Database Updated! "));
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The dictionary could not be updated; no word was added."), e);
    }
    ui::ui().setBusy(false);
    chkStop->setChecked(false);
}

} // namespace talvir
