#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/base/log.h"
#include "setup/sectionsetupstore.h"
#include "shell/frmmain.h"
#include "suite/currentuser.h"
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>

// The main window's appearance: the colour scheme, the installation's
// background picture and the section's own. The layout keeps its bars and
// panels in place when the window is resized.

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

void frmMain::showPicture(const QPixmap& picture)
{
    if (!picture.isNull())
        imgPhoto->setPixmap(picture.scaled(520, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmMain::GetPhoto()
{
    // No copy is kept beside the program: its folder is not the user's to
    // write, and a copy would hide a picture stored later.
    const int stores = setup::backgroundPictureStores();
    if (stores == pictureStoresShown_ || !session().gCurrentUser || !session().gCurrentUser->Connected())
        return;
    QByteArray bytes;
    try {
        bytes = setup::loadBackgroundPicture(userDb());
    } catch (const std::exception& e) {
        // The window keeps what it shows and tries again at its next
        // activation; a picture is not worth a message box at each one.
        log::append(QStringLiteral("The background picture could not be read."), QString::fromUtf8(e.what()));
        return;
    }
    pictureStoresShown_ = stores;
    QPixmap picture;
    if (!bytes.isEmpty() && picture.loadFromData(bytes))
        showPicture(picture);
}

void frmMain::LoadSectionBackground()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Images/Background") +
                         session().gSectionRevenueId + QStringLiteral(".jpg");
    if (!QFile::exists(path))
        return; // the picture shown before stays
    showPicture(QPixmap(path));
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
}

} // namespace talvir
