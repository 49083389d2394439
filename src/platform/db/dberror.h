#pragma once
#include <QString>
#include <stdexcept>

namespace talvir::db {

// A failed database operation. The message names the statement's purpose or
// text but never the values bound to it, so nothing secret reaches a log.
class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

} // namespace talvir::db
