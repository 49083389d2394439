#pragma once
#include "platform/ui/lastguard.h"
#include "support/fixture.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>

namespace talvir::test {

// A form's controls of a kind, each followed in case a handler deletes it.
template <class T> QList<QPointer<T>> controlsOf(QWidget* form)
{
    QList<QPointer<T>> out;
    for (T* w : form->findChildren<T*>())
        out << QPointer<T>(w);
    return out;
}

// Every handler a clerk reaches on a form, each run in turn (the caller takes
// the database away first): Enter on each cell of each grid's first line and
// in the box it opens, a double-click on that line, Enter, Tab and leaving in
// each box, each list's next choice, and each button and check clicked (but
// the controls named, which close the form). Answers the controls whose handler let an error out,
// which would have ended the program.
inline QStringList handlersLettingErrorsOut(QWidget* form, const QStringList& closing)
{
    QStringList out;
    auto run = [&](const QString& what, const std::function<void()>& act) {
        const int guard = ui::GuardedApplication::caught();
        try {
            act();
        } catch (const std::exception& e) {
            out << what + QStringLiteral(": ") + QString::fromUtf8(e.what()).left(100);
        }
        if (ui::GuardedApplication::caught() != guard)
            out << what + QStringLiteral(": reached the last guard");
    };
    // A handler may close the form or rebuild its controls: each is taken
    // only while it is still there.
    const QPointer<QWidget> alive(form);
    const auto reachable = [&](QWidget* w) {
        return alive && w && w->isEnabled() && !w->isHidden() && !closing.contains(w->objectName());
    };
    for (const QPointer<QTableView>& grid : controlsOf<QTableView>(form)) {
        if (!reachable(grid) || !grid->model() || grid->model()->rowCount() == 0)
            continue;
        const QString name = grid->objectName();
        for (int c = 0; grid && c < grid->model()->columnCount(); ++c) {
            const QString cell = QStringLiteral("%1(1,%2)").arg(name).arg(c);
            run(cell + QStringLiteral(" Enter"), [&] {
                grid->setCurrentIndex(grid->model()->index(0, c));
                pressKey(grid, Qt::Key_Return);
            });
            // The entry box a grid opens over its cell.
            if (!alive)
                break;
            QPointer<QLineEdit> box = form->findChild<QLineEdit*>(QStringLiteral("txtEntry"));
            if (box && !box->isHidden() && box->isEnabled())
                run(cell + QStringLiteral(" box Enter"), [&] { pressKey(box, Qt::Key_Return); });
        }
        if (grid && grid->model() && grid->model()->rowCount() > 0)
            run(name + QStringLiteral(" double-click"), [&] {
                const QModelIndex first = grid->model()->index(0, std::min(2, grid->model()->columnCount() - 1));
                emit grid->doubleClicked(first);
            });
    }
    for (const QPointer<QLineEdit>& box : controlsOf<QLineEdit>(form)) {
        if (!reachable(box) || box->isReadOnly())
            continue;
        run(box->objectName() + QStringLiteral(" Enter"), [&] { pressKey(box, Qt::Key_Return); });
        run(box->objectName() + QStringLiteral(" Tab"), [&] { pressKey(box, Qt::Key_Tab); });
        run(box->objectName() + QStringLiteral(" left"), [&] {
            QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &left);
        });
    }
    for (const QPointer<QComboBox>& list : controlsOf<QComboBox>(form))
        if (reachable(list) && list->count() > 1)
            run(list->objectName() + QStringLiteral(" chosen"),
                [&] { list->setCurrentIndex((list->currentIndex() + 1) % list->count()); });
    for (const QPointer<QAbstractButton>& b : controlsOf<QAbstractButton>(form))
        if (reachable(b))
            run(b->objectName() + QStringLiteral(" clicked"), [&] { b->click(); });
    return out;
}

} // namespace talvir::test
