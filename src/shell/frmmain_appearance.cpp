#include "common/colorscheme.h"
#include "common/session.h"
#include "shell/frmmain.h"
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>

// The main window's appearance: the colour scheme and the section's
// background picture. The layout keeps its bars and panels in place when the
// window is resized.

namespace talvir {

namespace {
void paint(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
    if (role == QPalette::Window)
        w->setAutoFillBackground(true);
}
} // namespace

void frmMain::ApplyColorScheme()
{
    if (!session().gColorScheme)
        return;
    // Each step reads the registry afresh, as the scheme may change meanwhile.
    static const std::pair<const char*, const char*> backgrounds[] = {
        {"Frame1", "BackColor"},  {"pctMaintenance", "BackColor"},  {"pctRequest", "BackColor"},
        {"Shape1", "BandColor"},  {"Shape5", "BandColor"},          {"Shape3", "BandColor"},
        {"Shape2", "BandColor"},  {"Shape7", "BandColor"},          {"Shape4", "BandColor"},
        {"Frame2", "BandColor"},  {"pctOtherOptions", "BandColor"}, {"pctBuildFile", "BandColor"},
        {"lblUser", "BandColor"}, {"lblCaption", "BandColor"},      {"lblDate", "BandColor"},
    };
    for (const auto& [name, key] : backgrounds)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            paint(w, QPalette::Window, ModFunc::ColorSchemeColor(QString::fromLatin1(key)));
    for (const char* name : {"lblverse", "lblSay", "lblUser", "lblCaption", "lblDate"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            paint(w, QPalette::WindowText, ModFunc::ColorSchemeColor(QStringLiteral("OtherColor")));
}

void frmMain::LoadSectionBackground()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Images/Background") +
                         session().gSectionRevenueId + QStringLiteral(".jpg");
    if (!QFile::exists(path))
        return; // the previous section's picture stays
    const QPixmap picture(path);
    if (!picture.isNull())
        imgPhoto->setPixmap(picture.scaled(520, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
}

} // namespace talvir
