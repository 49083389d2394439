/*
 * Brings up a message panel when the reason or surgical history box of a request is left empty,
 * and can hold the form's clinical and exam panels until OK is pressed. attach must run first,
 * since the other methods use the controls it stores. filter turns Enter into moves of the focus
 * and passes a loss of focus to reasonLeft or surgicalLeft, which ask through show; ok undoes what
 * show disabled. reasonGiven checks on demand and ends in the same panel. The session's
 * gImagingReason switches the asking on.
 */
#include "requests/reasonpanel.h"
#include "common/session.h"
#include "requests/outpatient.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace talvir::requests {

const char* const kReasonMessage = "No chief complaint or purpose of request is indicated.  Interpretations can be "
                                   "entered only after this information is provided in the request.";
// ok compares the label's text with this one to choose the box to return to, so it has to be shown
// unaltered.
const char* const kSurgicalMessage =
    "No surgical history of the patient is indicated.  Interpretations can be entered only after this information "
    "is provided in the request. If no surgical history, type-in NONE.";

// Lets the boxes be single-line or multi-line edits. A null pointer or another kind of widget
// reads as empty text.
QString boxText(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(box))
        return text->toPlainText();
    return QString();
}

void ReasonPanel::attach(const Controls& controls, BothMissing bothMissing)
{
    c_ = controls;
    bothMissing_ = bothMissing;
    // The form as context ends the connection when the form is destroyed; until then this object
    // must stay alive. Each call of attach adds another connection.
    QObject::connect(c_.ok, &QPushButton::clicked, c_.form, [this] { ok(); });
}

void ReasonPanel::show(const QString& text, Keyboard keyboard)
{
    c_.message->setText(text);
    // Shown before anything is disabled: a box that loses the focus by being disabled sends
    // FocusOut through filter, and asks says no once the panel is visible.
    c_.panel->show();
    c_.panel->raise();
    if (keyboard == Keyboard::LeftWhereItIs)
        return;
    // OK gives the panels back as they were (a ward's lines may be locked).
    if (!held_)
        enabled_ = {c_.clinical->isEnabled(), c_.exams->isEnabled()};
    // Guards the stored states. Were they taken again by a second show before OK, both would read
    // disabled and ok would leave the panels locked.
    held_ = true;
    c_.clinical->setEnabled(false);
    c_.exams->setEnabled(false);
    c_.ok->setFocus();
}

void ReasonPanel::ok()
{
    c_.panel->hide();
    if (held_) {
        c_.clinical->setEnabled(enabled_.first);
        c_.exams->setEnabled(enabled_.second);
        held_ = false;
    }
    // Comes after the panels are enabled again, because a box within a disabled panel cannot take
    // the focus.
    if (session().gImagingReason) {
        if (c_.message->text() == QLatin1String(kSurgicalMessage))
            c_.surgical->setFocus();
        else
            c_.reason->setFocus();
    }
}

// The form must be visible so that a focus lost while it is hidden or closing raises no message.
bool ReasonPanel::asks() const
{
    return session().gImagingReason && !c_.panel->isVisible() && c_.form->isVisible();
}

ReasonPanel::Keyboard ReasonPanel::leftFor() const
{
    // A box left for the exam grid (Enter, Tab or a click into it): the
    // clerk is typing the request's lines and types on without looking, so
    // the keys go on into the grid, never into the box the message names.
    const QWidget* to = QApplication::focusWidget();
    // A null focus widget, as when no widget of the application has the focus, counts as Held.
    return to && c_.exams->isEnabled() && (to == c_.exams || c_.exams->isAncestorOf(to)) ? Keyboard::LeftWhereItIs
                                                                                          : Keyboard::Held;
}

void ReasonPanel::reasonLeft()
{
    if (asks() && boxText(c_.reason).isEmpty())
        show(QLatin1String(kReasonMessage), leftFor());
}

void ReasonPanel::surgicalLeft()
{
    if (!asks())
        return;
    // With only one box empty, that box is asked for. With both empty, bothMissing_ decides:
    // AskReason asks for the reason, any other value for the surgical history.
    const bool noReason = boxText(c_.reason).isEmpty(), noSurgical = boxText(c_.surgical).isEmpty();
    if (noReason && (!noSurgical || bothMissing_ == BothMissing::AskReason))
        show(QLatin1String(kReasonMessage), leftFor());
    else if (noSurgical)
        show(QLatin1String(kSurgicalMessage), leftFor());
}

bool ReasonPanel::filter(QObject* watched, QEvent* event, QWidget* doctorCode, const std::function<void()>& enterGrid)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Enter is consumed even when gImagingReason is off and the focus stays. When it moves,
        // the reason box gets its FocusOut, so an empty reason raises the message through
        // reasonLeft.
        if (watched == c_.reason) {
            if (session().gImagingReason)
                c_.surgical->setFocus();
            return true;
        }
        if (watched == c_.surgical) {
            if (boxText(doctorCode).trimmed().isEmpty())
                doctorCode->setFocus();
            else
                enterGrid();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == c_.reason)
            reasonLeft();
        else if (watched == c_.surgical)
            surgicalLeft();
    }
    return false;
}

bool ReasonPanel::reasonGiven(const QString& visitNo)
{
    if (!session().gImagingReason || visitNo == u"CASH")
        return true;
    // Called before the reason is tested, so the surgical history is handed on even when the
    // answer is no. Blanks alone do not count as a reason here, whereas reasonLeft lets them pass.
    keepBriefHistory(visitNo, boxText(c_.reason), boxText(c_.surgical));
    if (!boxText(c_.reason).trimmed().isEmpty())
        return true;
    show(QLatin1String(kReasonMessage));
    return false;
}

} // namespace talvir::requests
