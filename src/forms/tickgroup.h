#pragma once
#include <QList>
#include <QWidget>

class QCheckBox;

namespace talvir::forms {

// The input of a packed tick group (FieldKind::Ticks): a row of
// independent tick boxes named <name>_<i>, read and written as one value.
// Focus lands on the first box; Tab moves from box to box.
class TickGroup : public QWidget {
    Q_OBJECT
  public:
    TickGroup(const QString& name, const QStringList& captions, QWidget* parent = nullptr);

    QString value() const; // packTicks of the boxes
    void setValue(const QString& value);
    void clear();
    const QList<QCheckBox*>& boxes() const { return boxes_; }

  signals:
    void edited();

  private:
    QList<QCheckBox*> boxes_;
};

} // namespace talvir::forms
