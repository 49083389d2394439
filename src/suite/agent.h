#pragma once
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>

class QWidget;

namespace talvir::suite {

class AgentControl;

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
};

// The control that holds the characters.
class AgentControl : public QObject {
    Q_OBJECT
  public:
    // Loads a character under its id. The figures are drawn by the program, so
    // the character file is not read; a missing file does not matter.
    void Load(const QString& id, const QString& file);
    // The character of that id (compared exactly), or none.
    std::shared_ptr<AgentCharacter> Character(const QString& id) const;
    int count() const { return characters_.size(); }

  Q_SIGNALS:
    // The user double-clicked a character.
    void DblClick(const QString& characterId);

  private:
    QMap<QString, std::shared_ptr<AgentCharacter>> characters_;
};

} // namespace talvir::suite
