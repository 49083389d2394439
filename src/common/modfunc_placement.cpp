/*
 * Keeps a window's size, position and state in the settings and applies them again later. The PACS
 * pair files them under the window title, the RIS pair under a section the caller names; both
 * share restore and save. Saving and restoring must use the same title or section, or the stored
 * values are not found.
 */
#include "common/modfunc.h"
#include "platform/base/text.h"
#include "platform/settings/settings.h"
#include <QWidget>
#include <cmath>

namespace talvir::ModFunc {

namespace {

// Sizes and positions are kept in twips, fifteen to a pixel.
constexpr int kTwipsPerPixel = 15;

const QString kPacs = QStringLiteral("PACS");
const QString kRis = QStringLiteral("RIS");

int stored(const QString& app, const QString& section, const char* key)
{
    // Infinite, NaN or huge values become 0, which restore ignores. The 2e9 limit stays below the
    // largest int, 2147483647, so the conversion cannot overflow.
    const double v = text::Val(settings::GetSetting(app, section, QLatin1String(key)));
    return std::isfinite(v) && std::abs(v) < 2e9 ? int(std::llround(v)) : 0;
}

bool fixedSize(const QWidget* form)
{
    // Equal minimum and maximum sizes leave nothing to resize, so restore then applies only
    // position and state.
    return form->minimumSize() == form->maximumSize();
}

// Only positive values are applied: a zero (or missing) value keeps the
// form's own size, position or state.
void restore(QWidget* form, const QString& app, const QString& section)
{
    QSize size = form->size();
    if (!fixedSize(form)) {
        // A stored 12000 becomes 12000 / 15 = 800 pixels.
        if (const int w = stored(app, section, "Width"); w > 0)
            size.setWidth(w / kTwipsPerPixel);
        if (const int h = stored(app, section, "Height"); h > 0)
            size.setHeight(h / kTwipsPerPixel);
        form->resize(size);
    }
    QPoint at = form->pos();
    if (const int left = stored(app, section, "Left"); left > 0)
        at.setX(left / kTwipsPerPixel);
    if (const int top = stored(app, section, "Top"); top > 0)
        at.setY(top / kTwipsPerPixel);
    form->move(at);
    // The state comes last, so the size and position set above are the ones the window returns to
    // from minimised or maximised.
    switch (stored(app, section, "WinState")) {
    case 1:
        form->setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        form->setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void save(const QWidget* form, const QString& app, const QString& section)
{
    // A minimised or maximised window keeps the size it had before, so
    // that it opens at that size when it is restored.
    const bool normal = !(form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    const QRect r = normal || form->normalGeometry().isEmpty() ? form->geometry() : form->normalGeometry();
    // pos() includes the window frame, as move() in restore expects.
    const QPoint at = normal ? form->pos() : r.topLeft();
    // Minimised wins when both flags are set; 0 stands for a normal window.
    const int state = form->windowState() & Qt::WindowMinimized ? 1 : form->windowState() & Qt::WindowMaximized ? 2 : 0;
    auto put = [&](const char* key, int value) {
        settings::SaveSetting(app, section, QLatin1String(key), QString::number(value));
    };
    put("Width", r.width() * kTwipsPerPixel);
    put("Height", r.height() * kTwipsPerPixel);
    put("Left", at.x() * kTwipsPerPixel);
    put("Top", at.y() * kTwipsPerPixel);
    put("WinState", state);
}

} // namespace

void RestoreWindowPlacementPacs(QWidget* form)
{
    restore(form, kPacs, form->windowTitle());
}

void SaveWindowPlacementPacs(QWidget* form)
{
    save(form, kPacs, form->windowTitle());
}

void RestoreWindowPlacementRis(QWidget* form, const QString& section)
{
    restore(form, kRis, section);
}

void SaveWindowPlacementRis(QWidget* form, const QString& section)
{
    save(form, kRis, section);
}

} // namespace talvir::ModFunc
