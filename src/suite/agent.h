#pragma once
#include <QMap>
#include <QString>
#include <memory>

namespace talvir::suite {

// The assistant characters that announce waiting work. This stand-in has
// its characters built in, so loading one never depends on a character file.
class AgentCharacter {
  public:
    explicit AgentCharacter(QString name) : name_(std::move(name)) {}
    const QString& name() const { return name_; }
    bool visible = false;
    QString lastSpoken;

  private:
    QString name_;
};

class AgentControl {
  public:
    // Loads a character; the file name is kept for the record only.
    void Load(const QString& name, const QString& file);
    std::shared_ptr<AgentCharacter> Character(const QString& name) const;
    int count() const { return characters_.size(); }

  private:
    QMap<QString, std::shared_ptr<AgentCharacter>> characters_;
};

} // namespace talvir::suite
