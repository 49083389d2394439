/*
 * Shows a row of check boxes whose ticks are read and written as one text, and passes on each
 * box's change as a single signal.
 */
#include "forms/tickgroup.h"
#include "forms/formdescription.h"
#include <QCheckBox>
#include <QHBoxLayout>

namespace talvir::forms {

TickGroup::TickGroup(const QString& name, const QStringList& captions, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < captions.size(); ++i) {
        auto* box = new QCheckBox(captions[i], this);
        box->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        // toggled also fires on changes made by code, so setValue and clear emit edited once per
        // box that changes, while later boxes still hold their old state.
        connect(box, &QCheckBox::toggled, this, &TickGroup::edited);
        row->addWidget(box);
        boxes_ << box;
    }
    row->addStretch();
    // Without captions there is no first box to take, so no proxy is set.
    if (!boxes_.isEmpty())
        setFocusProxy(boxes_.first());
}

QString TickGroup::value() const
{
    QList<bool> ticked;
    for (const QCheckBox* b : boxes_)
        ticked << b->isChecked();
    return packTicks(ticked);
}

void TickGroup::setValue(const QString& value)
{
    const QList<bool> ticked = unpackTicks(value, boxes_.size());
    for (int i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked(ticked[i]);
}

void TickGroup::clear()
{
    for (QCheckBox* b : boxes_)
        b->setChecked(false);
}

} // namespace talvir::forms
