#pragma once
#include "platform/ui/ui.h"
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace talvir::ui {

// Screens by their original form names. Each subsystem registers how its
// screens open; the code that opens one (the main window, mostly) names the
// form and knows nothing of its class:
//
//     ui::ScreenCall call;
//     call.handOver = {{"RequestNum", number}};
//     call.readBack = {"Valid", "IdNum"};
//     ui::openScreen("frmDischargeNotice", call);
//     if (call.reply.value("Valid").toBool()) ...
//
// A name nobody registered opens a placeholder of that name that says the
// screen is not available yet; it logs nothing and hands nothing back.
struct ScreenCall {
    QWidget* owner = nullptr; // the window the screen belongs to, when it has one
    // Values handed in before the screen shows: "Name" sets the form's
    // property of that name, "control.property" a property of one of its
    // controls ("txtHospNo.text", "cmdEdit.visible").
    QVariantMap handOver;
    QStringList readBack; // properties of the form read after it closed
    QVariantMap reply;    // their values
    int result = 0;       // the dialog result of a modal screen (1 accepted)
    // Asks a screen that opens either way (a structured result form) for a
    // modal window; the others open as they always do.
    bool modal = false;
};

// Opens the screen: builds it, applies the hand-over, shows it (modally or
// not, as the screen is) and fills the reply.
using ScreenOpener = std::function<void(ScreenCall& call)>;

void registerScreen(const QString& name, ScreenOpener opener);
void unregisterScreen(const QString& name); // tests
bool isScreenRegistered(const QString& name);
QStringList registeredScreens();

// Opens a screen by its form name; a placeholder when none is registered.
void openScreen(const QString& name, ScreenCall& call);
void openScreen(const QString& name);

// Helpers for openers.
// Applies a call's hand-over to a form; false when a named control or
// property does not exist.
bool applyHandOver(QWidget* form, const QVariantMap& handOver);
// Reads the call's readBack properties of the form into its reply.
void readReply(QWidget* form, ScreenCall& call);
// A form built by the factory (a fresh instance each time), shown modally
// with the hand-over applied and the reply read back.
ScreenOpener modalScreen(std::function<QWidget*(QWidget* owner)> factory);
// A form kept as one instance for the run and shown modeless: opening it
// again brings back the same window.
ScreenOpener modelessScreen(std::function<QWidget*(QWidget* owner)> factory);
// A form that reads its rows before it shows: built afresh for every
// opening, handed its values, loaded (`Form_Load`), shown modally, and read
// back.
template <class Form> void registerLoadedScreen(const QString& name)
{
    registerScreen(name, [](ScreenCall& c) {
        Form form(c.owner);
        applyHandOver(&form, c.handOver);
        form.Form_Load();
        c.result = ui().showModal(&form);
        readReply(&form, c);
    });
}

// The plain name of a screen, which its placeholder shows.
void setScreenTitle(const QString& name, const QString& title);
QString screenTitle(const QString& name);

} // namespace talvir::ui
