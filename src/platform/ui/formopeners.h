#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace talvir::ui {

// Screens that one subsystem opens by name and another builds: the builder
// registers how to show its form modally, the opener asks for it by the
// form's name. Registering again replaces the opener.
using FormOpener = std::function<void(QWidget* parent)>;
void setFormOpener(const QString& formName, FormOpener opener);
bool hasFormOpener(const QString& formName);
// Shows the named form modally; false when nothing has registered it.
bool openForm(const QString& formName, QWidget* parent = nullptr);

} // namespace talvir::ui
