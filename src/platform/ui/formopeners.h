#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace talvir::ui {

// The short form of the screen registry (screens.h) for a form shown
// modally with nothing handed over: the same registry, so that a screen
// registered either way opens either way. Registering again replaces the
// opener; a null opener forgets it.
using FormOpener = std::function<void(QWidget* parent)>;
void setFormOpener(const QString& formName, FormOpener opener);
bool hasFormOpener(const QString& formName);
// Shows the named form modally; false when nothing has registered it (no
// placeholder is shown: the caller says what it says).
bool openForm(const QString& formName, QWidget* parent = nullptr);

} // namespace talvir::ui
