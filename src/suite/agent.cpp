/*
 * Plays queued requests for small assistant figures and keeps their windows off the program's
 * controls. A request such as Speak goes through enqueue into queue_; stepTimer_ takes one out per
 * tick, apply changes the character's state, and repaint brings the window in line with it.
 * Placing joins controlsToAvoid, which gathers rectangles from the visible windows, with
 * freePlace, which searches the screen around them. AgentControl holds the characters; its hidden_
 * flag overrides their own visibility, and its event filter has them placed again after windows
 * change. A character keeps a plain pointer to its control, so the control must outlive it.
 */
#include "suite/agent.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QGroupBox>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace talvir::suite {

// Draws one character: a round figure that bobs and waves while it plays,
// with its words in a balloon above it. Double-clicking it tells the control.
class AgentWindow : public QWidget {
  public:
    // The window has no parent, so the character's destructor has to delete it. The flags and
    // WA_ShowWithoutActivating keep a character that pops up from taking the keyboard away from
    // the window the user is typing in.
    explicit AgentWindow(AgentCharacter* c)
        : QWidget(nullptr,
                  Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
          c_(c)
    {
        setObjectName(QStringLiteral("agent_") + c->name());
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFixedSize(330, 130);
        setToolTip(QStringLiteral("Double-click to open"));
    }

  protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { Q_EMIT c_->control_->DblClick(c_->name()); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool wizard = c_->name().compare(QLatin1String("merlin"), Qt::CaseInsensitive) == 0;
        const QColor body = wizard ? QColor(72, 61, 139) : QColor(128, 0, 128);
        p.fillRect(rect(), QColor(250, 250, 245));
        p.setPen(QPen(body, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
        // The figure sways up to 3 pixels either way while an animation plays or the character
        // idles, and rests at 84 otherwise. frame_ is the clock: step and the idle timer advance
        // it.
        const double bob = c_->animation_.isEmpty() && !c_->idle_ ? 0.0 : 3.0 * std::sin(c_->frame_ * 0.9);
        const QPointF centre(52, 84 + bob);
        // Figure: body, face and a waving arm.
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawEllipse(centre, 34, 38);
        p.setBrush(QColor(255, 224, 189));
        p.drawEllipse(centre + QPointF(0, -14), 18, 16);
        p.setBrush(Qt::black);
        p.drawEllipse(centre + QPointF(-6, -17), 2.5, 2.5);
        p.drawEllipse(centre + QPointF(6, -17), 2.5, 2.5);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: 200 to
        // 340 degrees is the lower curve, a smile.
        p.drawArc(QRectF(centre.x() - 7, centre.y() - 14, 14, 9), 200 * 16, 140 * 16);
        if (wizard) {
            QPainterPath hat;
            hat.moveTo(centre + QPointF(-20, -26));
            hat.lineTo(centre + QPointF(20, -26));
            hat.lineTo(centre + QPointF(4, -62));
            hat.closeSubpath();
            p.fillPath(hat, body.darker(130));
        }
        // The arm swings 25 degrees either side of -50. As y grows downwards, a negative angle
        // points up: at rest the hand is about 14 pixels right of the shoulder and 17 above it.
        const double wave = c_->animation_.isEmpty() ? 0.0 : 25.0 * std::sin(c_->frame_ * 1.3);
        p.setPen(QPen(body.darker(140), 7, Qt::SolidLine, Qt::RoundCap));
        const QPointF shoulder = centre + QPointF(28, -6);
        p.drawLine(shoulder, shoulder + QPointF(22 * std::cos((wave - 50) * M_PI / 180.0),
                                                22 * std::sin((wave - 50) * M_PI / 180.0)));
        // Balloon; when it is put away, the last words stay in small print.
        if (!c_->balloonVisible_ && !c_->lastSpoken_.isEmpty()) {
            p.setPen(QColor(90, 90, 90));
            p.drawText(QRectF(100, 10, 220, 100), Qt::AlignCenter | Qt::TextWordWrap, c_->lastSpoken_);
        }
        if (c_->balloonVisible_ && !c_->balloonText_.isEmpty()) {
            const QRectF box(100, 10, 220, 100);
            QPainterPath balloon;
            balloon.addRoundedRect(box, 10, 10);
            QPainterPath tail;
            tail.moveTo(box.left() + 14, box.bottom() - 2);
            tail.lineTo(centre.x() + 30, centre.y() - 40);
            tail.lineTo(box.left() + 34, box.bottom() - 2);
            tail.closeSubpath();
            // One united outline, so that no line is drawn between the box and its tail.
            balloon = balloon.united(tail);
            p.setPen(QPen(QColor(60, 60, 60), 1.2));
            p.setBrush(QColor(255, 255, 225));
            p.drawPath(balloon);
            p.setPen(Qt::black);
            QFont f = font();
            f.setPointSizeF(f.pointSizeF() * 1.05);
            p.setFont(f);
            p.drawText(box.adjusted(10, 8, -10, -8), Qt::AlignCenter | Qt::TextWordWrap, c_->balloonText_);
        }
    }

  private:
    AgentCharacter* c_;
};

AgentCharacter::AgentCharacter(QString id, AgentControl* control) : id_(std::move(id)), control_(control)
{
    stepTimer_.setInterval(600);
    connect(&stepTimer_, &QTimer::timeout, this, &AgentCharacter::step);
    idleTimer_.setInterval(400);
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        ++frame_;
        repaint();
    });
}

AgentCharacter::~AgentCharacter()
{
    delete window_.data();
}

QWidget* AgentCharacter::window() const
{
    return window_.data();
}

// The first request waits a full interval too: three requests made together are applied after
// about 600, 1200 and 1800 ms. A running timer is left alone, because starting it again would put
// off the next step with each new request.
void AgentCharacter::enqueue(Request r)
{
    queue_.push_back(std::move(r));
    if (!stepTimer_.isActive())
        stepTimer_.start();
}

void AgentCharacter::Show()
{
    enqueue({Request::Show, {}, {}, 0});
}
void AgentCharacter::Hide()
{
    enqueue({Request::Hide, {}, {}, 0});
}
void AgentCharacter::MoveTo(int x, int y)
{
    enqueue({Request::Move, {}, QPoint(x, y), 0});
}
void AgentCharacter::Play(const QString& animation)
{
    enqueue({Request::Play, animation, {}, 0});
}
void AgentCharacter::Speak(const QString& text)
{
    enqueue({Request::Speak, text, {}, 0});
}
void AgentCharacter::setBalloonStyle(int style)
{
    enqueue({Request::BalloonStyle, {}, {}, style});
}
void AgentCharacter::setBalloonVisible(bool visible)
{
    enqueue({Request::BalloonVisible, {}, {}, visible ? 1 : 0});
}
void AgentCharacter::IdleOn(bool on)
{
    enqueue({Request::Idle, {}, {}, on ? 1 : 0});
}

// What was already applied stays, such as the words, the visibility and the idling; of the shown
// state only the animation ends.
void AgentCharacter::Stop()
{
    queue_.clear();
    stepTimer_.stop();
    animation_.clear();
    repaint();
}

void AgentCharacter::StopAll()
{
    Stop();
}

// The timer stops without the closing empty step, so an animation played last stays set until Stop
// or a later empty step clears it.
void AgentCharacter::flush()
{
    while (!queue_.empty()) {
        const Request r = queue_.front();
        queue_.pop_front();
        apply(r);
    }
    stepTimer_.stop();
}

// The tick that finds the queue empty ends the animation, so whatever was played last keeps moving
// for one interval after the final request.
void AgentCharacter::step()
{
    if (queue_.empty()) {
        stepTimer_.stop();
        animation_.clear();
        repaint();
        return;
    }
    const Request r = queue_.front();
    queue_.pop_front();
    apply(r);
    ++frame_;
}

void AgentCharacter::apply(const Request& r)
{
    switch (r.kind) {
    case Request::Show:
        visible_ = true;
        break;
    case Request::Hide:
        visible_ = false;
        // lastSpoken_ survives. With balloonVisible_ still true and no text, a character shown
        // again has neither balloon nor small print until it speaks.
        balloonText_.clear();
        break;
    case Request::Move:
        // Recorded for position() only; where the window stands is decided by place.
        position_ = r.point;
        break;
    case Request::Play:
        animation_ = r.text;
        break;
    case Request::Speak:
        balloonText_ = r.text;
        lastSpoken_ = r.text;
        balloonVisible_ = true;
        break;
    case Request::BalloonStyle:
        // The style takes its turn in the queue and changes nothing.
        break;
    case Request::BalloonVisible:
        balloonVisible_ = r.value != 0;
        break;
    case Request::Idle:
        idle_ = r.value != 0;
        if (idle_ && visible_)
            idleTimer_.start();
        else
            idleTimer_.stop();
        break;
    }
    repaint();
}

// The window is made on the first showing and merely hidden afterwards, so a later Show uses the
// same one again.
void AgentCharacter::repaint()
{
    if (!visible_ || control_->hidden()) {
        if (window_)
            window_->hide();
        idleTimer_.stop();
        return;
    }
    // A character that cannot be shown (no screen) is skipped silently.
    if (!QGuiApplication::primaryScreen())
        return;
    if (!window_) {
        window_ = new AgentWindow(this);
        place();
        return;
    }
    // A window that found no room gets another try with each repaint, while one already on screen
    // is not searched a place again, so it does not jump about at each step.
    if (!window_->isVisible())
        place();
    window_->update();
}

void AgentCharacter::place()
{
    if (!window_ || !visible_ || control_->hidden() || !QGuiApplication::primaryScreen())
        return;
    // The character stands where it covers none of the program's controls:
    // beside the windows when there is room, else on an empty part of them.
    // Where there is none, it waits unseen until the windows change.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Its own window is left out of the rectangles; otherwise the character would be driven from
    // the spot where it already stands.
    const auto at = freePlace(window_->size(), screen, controlsToAvoid(window_));
    if (!at) {
        window_->hide();
        return;
    }
    // Moved before it is shown, so that it does not flash up at its former place.
    window_->move(*at);
    if (!window_->isVisible())
        window_->show();
}

// Builds candidate positions from edges, drops those off the screen and returns the first, by
// distance from the lower right corner, that meets no blocked rectangle. For a 330 by 130 window
// on a 1920 by 1080 screen at the origin, with a gap of 8, the search begins at (1582, 942).
std::optional<QPoint> freePlace(const QSize& size, const QRect& screen, const std::vector<QRect>& avoid, int gap)
{
    // Widening each rectangle by the gap lets a plain overlap test keep the distance later. Empty
    // rectangles and those off this screen are dropped.
    std::vector<QRect> blocked;
    blocked.reserve(avoid.size());
    for (const QRect& r : avoid)
        if (r.isValid() && r.intersects(screen))
            blocked.push_back(r.adjusted(-gap, -gap, gap, gap));
    // The best place touches an edge of the screen or of something avoided,
    // so those edges are the only places worth trying.
    std::vector<int> xs{screen.left() + gap, screen.right() + 1 - gap - size.width()};
    std::vector<int> ys{screen.top() + gap, screen.bottom() + 1 - gap - size.height()};
    for (const QRect& r : blocked) {
        // QRect::right() is the last pixel inside, hence the + 1. A control at x 100 to 179 is
        // blocked from 92 to 187 with a gap of 8, so a window 330 wide may start at 188, or at
        // -238, which the screen limits then remove.
        xs.push_back(r.right() + 1);
        xs.push_back(r.left() - size.width());
        ys.push_back(r.bottom() + 1);
        ys.push_back(r.top() - size.height());
    }
    // Sorting has to come before unique, which drops only neighbouring duplicates.
    const auto inside = [&](std::vector<int>& v, int low, int high) {
        v.erase(std::remove_if(v.begin(), v.end(), [&](int p) { return p < low || p > high; }), v.end());
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    // The limits are the screen's own edges, without the gap. For a window larger than the screen
    // the upper limit falls below the lower one, no position is left and the answer is nothing.
    inside(xs, screen.left(), screen.right() + 1 - size.width());
    inside(ys, screen.top(), screen.bottom() + 1 - size.height());
    // Nearest the lower right corner first.
    const QPoint corner(screen.right() + 1 - gap - size.width(), screen.bottom() + 1 - gap - size.height());
    std::vector<QPoint> tries;
    tries.reserve(xs.size() * ys.size());
    for (const int x : xs)
        for (const int y : ys)
            tries.emplace_back(x, y);
    std::sort(tries.begin(), tries.end(), [&corner](const QPoint& a, const QPoint& b) {
        // Squared distances sort the same as real ones and need no root; qint64 gives the squares
        // room.
        const auto d = [&corner](const QPoint& p) {
            const qint64 dx = p.x() - corner.x(), dy = p.y() - corner.y();
            return dx * dx + dy * dy;
        };
        return d(a) < d(b);
    });
    for (const QPoint& p : tries) {
        const QRect here(p, size);
        if (std::none_of(blocked.begin(), blocked.end(), [&here](const QRect& r) { return r.intersects(here); }))
            return p;
    }
    return std::nullopt;
}

namespace {

// AgentWindow has no Q_OBJECT macro, so qobject_cast could not single it out; dynamic_cast can,
// and null gives false.
bool isCharacterWindow(const QWidget* w)
{
    return dynamic_cast<const AgentWindow*>(w) != nullptr;
}

// A child's geometry() is relative to its parent, hence the mapping of its own origin.
QRect onScreen(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

std::vector<QRect> controlsToAvoid(const QWidget* except)
{
    std::vector<QRect> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == except || !top->isVisible() || top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup)
            continue;
        if (isCharacterWindow(top)) {
            out.push_back(top->frameGeometry());
            continue;
        }
        // The title bar and its buttons.
        const QRect frame = top->frameGeometry();
        // frameGeometry counts the window's frame and geometry does not: with tops at 100 and 130
        // the strip is 30 pixels high. A frameless window adds no strip.
        const QRect inside = top->geometry();
        if (inside.top() > frame.top())
            out.emplace_back(frame.left(), frame.top(), frame.width(), inside.top() - frame.top());
        // findChildren goes down through all levels, so a container that is skipped still has its
        // contents listed.
        for (QWidget* w : top->findChildren<QWidget*>()) {
            // A dialog owned by this window is a top-level widget itself and comes up in the outer
            // loop.
            if (w->isWindow() || !w->isVisible())
                continue;
            // Every control and every label; a group box by its title, a
            // container by what it holds, so the empty stretches of a window
            // stay free.
            if (auto* g = qobject_cast<QGroupBox*>(w)) {
                if (!g->title().isEmpty())
                    out.push_back(QRect(g->mapToGlobal(QPoint(0, 0)),
                                        QSize(g->width(), g->fontMetrics().height() + 4)));
                continue;
            }
            const bool container = std::any_of(w->children().begin(), w->children().end(), [](QObject* c) {
                auto* child = qobject_cast<QWidget*>(c);
                return child && !child->isWindow() && child->isVisible();
            });
            // A widget without visible children counts even if it takes no focus; one that has
            // them counts only as a button, a label or something that takes focus.
            if (qobject_cast<QAbstractButton*>(w) || w->focusPolicy() != Qt::NoFocus || qobject_cast<QLabel*>(w) ||
                !container)
                out.push_back(onScreen(w));
        }
    }
    return out;
}

AgentControl::AgentControl()
{
    // The windows settle before the characters move: one placing after a
    // burst of changes.
    placeTimer_.setSingleShot(true);
    placeTimer_.setInterval(150);
    connect(&placeTimer_, &QTimer::timeout, this, &AgentControl::placeAll);
}

AgentControl::~AgentControl()
{
    // The filter is in place only after a Load, and qApp is null once the application object has
    // gone.
    if (watching_ && qApp)
        qApp->removeEventFilter(this);
}

// The flag must change before the loop, because repaint reads it. Requests are still applied while
// hidden; only the windows are held back.
void AgentControl::setHidden(bool hidden)
{
    hidden_ = hidden;
    for (const auto& c : std::as_const(characters_))
        c->repaint();
}

void AgentControl::placeAll()
{
    for (const auto& c : std::as_const(characters_))
        if (c->window() && c->window()->isVisible())
            c->place();
}

// Sees the events of the whole application and passes them on through the base class. Character
// windows are left out, since placing one moves it and would start the timer again without end. A
// running timer is not restarted, so a long run of changes still gets a placing about 150 ms after
// its first.
bool AgentControl::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // A window of the program or one of its controls came, went or
        // moved: the characters may now cover it.
        if (auto* w = qobject_cast<QWidget*>(watched); w && !isCharacterWindow(w->window()))
            if (!placeTimer_.isActive())
                placeTimer_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Loading an id again replaces its character; the former one goes, with its queue and window, once
// no caller holds it. The filter is installed just once, with the first Load, as there is nothing
// to place before that.
void AgentControl::Load(const QString& id, const QString&)
{
    if (!watching_ && qApp) {
        qApp->installEventFilter(this);
        watching_ = true;
    }
    characters_[id] = std::make_shared<AgentCharacter>(id, this);
}

std::shared_ptr<AgentCharacter> AgentControl::Character(const QString& id) const
{
    return characters_.value(id);
}

} // namespace talvir::suite
