#pragma once
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace talvir::suite {

class AgentControl;

// Where a character's window of this size stands on the screen: the place
// nearest the lower right corner that keeps `gap` pixels away from every
// rectangle to avoid (the controls of the program's windows, the other
// characters); nothing when the screen has no such place.
std::optional<QPoint> freePlace(const QSize& size, const QRect& screen, const std::vector<QRect>& avoid, int gap = 8);

// What a character must not cover: every visible control (a button, or
// anything that takes the keyboard) of the program's visible windows, and
// the other characters' windows, in screen coordinates.
std::vector<QRect> controlsToAvoid(const QWidget* except);

// An assistant character that announces waiting work: a small window of our
// own with a figure and a speech balloon, standing in for the animated
// characters of the original platform. Every request returns at once; the
// character plays its queued requests in the order issued, one step at a
// time, while the program goes on.
class AgentCharacter : public QObject {
    Q_OBJECT
  public:
    AgentCharacter(QString id, AgentControl* control);
    ~AgentCharacter() override;
    const QString& name() const { return id_; }

    void Show();
    void Hide();
    void MoveTo(int x, int y);
    void Play(const QString& animation);
    void Speak(const QString& text);
    void setBalloonStyle(int style);
    void setBalloonVisible(bool visible);
    void IdleOn(bool on);
    // Drops the requests still queued.
    void Stop();
    void StopAll();

    // What the character shows now.
    bool visible() const { return visible_; }
    QPoint position() const { return position_; }
    QString animation() const { return animation_; }
    QString balloonText() const { return balloonText_; }
    QString lastSpoken() const { return lastSpoken_; }
    int queued() const { return static_cast<int>(queue_.size()); }
    // Plays every queued request at once.
    void flush();

    // The window that draws the character; exists while it is shown.
    QWidget* window() const;
    // Finds the character's window a place again (the program's windows moved).
    void place();

  private:
    struct Request {
        enum Kind { Show, Hide, Move, Play, Speak, BalloonStyle, BalloonVisible, Idle } kind;
        QString text;
        QPoint point;
        int value = 0;
    };
    void enqueue(Request r);
    void step();
    void apply(const Request& r);
    void repaint();

    QString id_;
    AgentControl* control_;
    std::deque<Request> queue_;
    QTimer stepTimer_;
    QTimer idleTimer_;
    bool visible_ = false;
    bool balloonVisible_ = true;
    bool idle_ = false;
    int frame_ = 0;
    QPoint position_;
    QString animation_;
    QString balloonText_;
    QString lastSpoken_;
    QPointer<QWidget> window_;
    friend class AgentWindow;
    friend class AgentControl;
};

// The control that holds the characters.
class AgentControl : public QObject {
    Q_OBJECT
  public:
    AgentControl();
    ~AgentControl() override;
    // Loads a character under its id. The figures are drawn by the program, so
    // the character file is not read; a missing file does not matter.
    void Load(const QString& id, const QString& file);
    // Hidden, no character shows whatever it is asked (the workstation is
    // locked); shown again, each shows as it was.
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }
    // The character of that id (compared exactly), or none.
    std::shared_ptr<AgentCharacter> Character(const QString& id) const;
    int count() const { return characters_.size(); }

  Q_SIGNALS:
    // The user double-clicked a character.
    void DblClick(const QString& characterId);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeAll();

    QMap<QString, std::shared_ptr<AgentCharacter>> characters_;
    bool hidden_ = false;
    QTimer placeTimer_;
    bool watching_ = false;
};

} // namespace talvir::suite
