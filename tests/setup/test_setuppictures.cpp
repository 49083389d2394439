#include "platform/settings/secrets.h"
#include "setup/sectionsetupstore.h"
#include "setup_fixture.h"
#include "shell/frmmain.h"
#include "shell/screennames.h"
#include <QDialogButtonBox>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

using namespace talvir;
using namespace talvir::test;

namespace {

// The setup editor's buttons that work apart from the section row: the
// background picture, the result font and the PACS viewer's settings.
class SetupExtras : public SetupFixture {
  protected:
    // A picture file of one colour.
    QString picture(const char* name, Qt::GlobalColor colour)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir_.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }
    QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray storedPicture() { return db().scalar("SELECT BGImage FROM RADIOLOGY..tbRadBG").toByteArray(); }
    // The colour in the middle of a label's picture, lossy as JPEG is.
    static bool shows(QLabel* label, QColor colour)
    {
        const QImage image = label->pixmap().toImage();
        if (image.isNull())
            return false;
        const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
        return std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
               std::abs(c.blue() - colour.blue()) < 24;
    }
    static QByteArray fileText(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// A keyring that keeps what it is given, standing in for the desktop's (no
// keyring service runs where the tests run).
class MemoryKeyring final : public settings::SecretStore {
  public:
    std::optional<QString> read(const QString& key) override
    {
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    bool write(const QString& key, const QString& value) override
    {
        values[key] = value;
        return true;
    }
    void remove(const QString& key) override { values.remove(key); }
    QMap<QString, QString> values;
};

TEST_F(SetupExtras, ThePictureIsPreviewedStoredAndShownByTheMainWindow)
{
    const QString red = picture("red.jpg", Qt::red);
    const QString blue = picture("blue.jpg", Qt::blue);
    const QString text = dir_.filePath("notes.jpg");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture in here");
    }
    withEditor([&](frmSetup* f) {
        auto* preview = child<QWidget>(f, "pctPreview");
        auto* shown = child<QLabel>(f, "imgPhoto");
        EXPECT_FALSE(preview->isVisibleTo(f));
        // Storing before any picture was chosen stores nothing and says so.
        click(child<QPushButton>(f, "Image1"));
        ASSERT_EQ(ui_->errors().size(), 1u);
        EXPECT_TRUE(storedPicture().isEmpty());

        ui_->answerFile(red);
        click(child<QPushButton>(f, "cmdAddPicture"));
        EXPECT_TRUE(preview->isVisibleTo(f));
        EXPECT_TRUE(shows(shown, Qt::red));
        // A cancelled dialog shows the picture chosen before.
        ui_->answerFile(QString());
        click(child<QPushButton>(f, "cmdAddPicture"));
        EXPECT_TRUE(shows(shown, Qt::red));
        click(child<QPushButton>(f, "Image1"));
        EXPECT_EQ(ui_->messages().last(), "The background picture has been stored.");
        EXPECT_EQ(storedPicture(), bytesOf(red));
        // Closing the preview keeps the choice.
        click(child<QPushButton>(f, "Image7"));
        EXPECT_FALSE(preview->isVisibleTo(f));

        // A file that holds no picture is refused; the stored one stays.
        ui_->clear();
        ui_->answerFile(text);
        click(child<QPushButton>(f, "cmdAddPicture"));
        click(child<QPushButton>(f, "Image1"));
        ASSERT_EQ(ui_->errors().size(), 1u);
        EXPECT_TRUE(ui_->errors()[0].text.startsWith("The background picture could not be stored"));
        EXPECT_EQ(storedPicture(), bytesOf(red));
    });

    // The main window shows the stored picture ...
    registerAllScreens();
    ui_->onModal("frmLogin", logInAs("admin", "demo"));
    auto main = std::make_unique<frmMain>();
    ASSERT_TRUE(main->Form_Load());
    main->Form_Activate();
    auto* mainPicture = child<QLabel>(main.get(), "imgPhoto");
    EXPECT_TRUE(shows(mainPicture, Qt::red));

    // ... and, once the editor stored another, that one at its next activation.
    withEditor([&](frmSetup* f) {
        ui_->answerFile(blue);
        click(child<QPushButton>(f, "cmdAddPicture"));
        click(child<QPushButton>(f, "Image1"));
    });
    main->Form_Activate();
    EXPECT_TRUE(shows(mainPicture, Qt::blue));
    main.reset();
}

TEST_F(SetupExtras, TheFontDialogFillsTheBoxesCancelKeepsThemAndSaveStoresThem)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QString chosen = families.last();
    QString fontBefore, sizeBefore, picked;
    withEditor([&](frmSetup* f) {
        auto* font = child<QLineEdit>(f, "txtFont");
        auto* size = child<QLineEdit>(f, "txtFontSize");
        EXPECT_TRUE(font->isReadOnly());
        EXPECT_TRUE(size->isReadOnly());
        fontBefore = font->text();
        sizeBefore = size->text();
        // The dialog opens on the boxes' font; Cancel leaves them as they were.
        ui_->onModal("frmFont", [&](QWidget* dialog) {
            EXPECT_EQ(child<QLineEdit>(dialog, "txtSize")->text(), sizeBefore);
            child<QFontComboBox>(dialog, "cboFont")->setCurrentFont(QFont(chosen));
            typeInto(child<QLineEdit>(dialog, "txtSize"), "9");
            return int(QDialog::Rejected);
        });
        click(child<QPushButton>(f, "cmdFont"));
        EXPECT_EQ(font->text(), fontBefore);
        EXPECT_EQ(size->text(), sizeBefore);

        ui_->onModal("frmFont", [&](QWidget* dialog) {
            auto* name = child<QFontComboBox>(dialog, "cboFont");
            name->setCurrentFont(QFont(chosen));
            picked = name->currentFont().family();
            typeInto(child<QLineEdit>(dialog, "txtSize"), "10.5");
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            click(buttons->button(QDialogButtonBox::Ok));
            return static_cast<QDialog*>(dialog)->result();
        });
        click(child<QPushButton>(f, "cmdFont"));
        EXPECT_EQ(size->text(), "10.5");
        EXPECT_EQ(font->text(), picked);
        // Stored only by Save.
        EXPECT_EQ(setupValue("XR", "ResultFontSize").toString(), sizeBefore);
        typeInto(child<QLineEdit>(f, "dtRegFrom"), "07:00");
        typeInto(child<QLineEdit>(f, "dtRegTo"), "19:00");
        click(child<QPushButton>(f, "cmdSave"));
    });
    EXPECT_EQ(setupValue("XR", "ResultFont").toString(), picked);
    EXPECT_EQ(setupValue("XR", "ResultFontSize").toString(), "10.5");
    EXPECT_EQ(session().gResultFont, picked);
}

// The PACS settings: the password never lands in the settings file; it goes
// to the keyring where one runs, else to the owner-only secrets file.
TEST_F(SetupExtras, ThePacsSettingsAreSavedAloneAndThePasswordOnlyToTheSecretsStore)
{
    session().gSiteCode = "YQW";
    for (const bool withKeyring : {false, true}) {
        SCOPED_TRACE(withKeyring ? "a keyring runs" : "no keyring");
        QFile::remove(settings::settingsFile());
        QFile::remove(settings::secretsFile());
        MemoryKeyring keyring;
        if (withKeyring)
            settings::setKeyring(&keyring);
        const QString password = withKeyring ? "s3cret-in-the-keyring" : "s3cret-in-the-file";
        const QVariant markupBefore = setupValue("XR", "Markup");
        withEditor([&](frmSetup* f) {
            EXPECT_FALSE(child<QGroupBox>(f, "fraSyngo")->isHidden()); // the PACS site
            EXPECT_EQ(child<QLineEdit>(f, "txtPACSPassword")->echoMode(), QLineEdit::Password);
            typeInto(child<QLineEdit>(f, "txtPACSPath"), "/opt/syngo/viewer");
            typeInto(child<QLineEdit>(f, "txtPACSPathVbs"), "/opt/syngo/launch.sh");
            typeInto(child<QLineEdit>(f, "txtPACSUsername"), "radview");
            typeInto(child<QLineEdit>(f, "txtPACSPassword"), password);
            typeInto(child<QLineEdit>(f, "txtMarkupRate"), "77"); // not saved by this button
            ui_->clear();
            click(child<QPushButton>(f, "Command1"));
            EXPECT_EQ(ui_->messages(), QStringList{"Settings has been successfully saved. \nThe PACS viewer's settings "
                                                   "count from the next start of the program."});
            EXPECT_FALSE(f->isVisible()); // the editor closes
        });
        EXPECT_EQ(setupValue("XR", "Markup"), markupBefore);
        EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "TALVIRSETUP", "SYNGOPACSPATH"), "/opt/syngo/viewer");
        EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "TALVIRSETUP", "SYNGOPACSPATHVBS"), "/opt/syngo/launch.sh");
        EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "TALVIRSETUP", "SYNGOPACSUSERNAME"), "radview");
        EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "TALVIRSETUP", "SYNGOPACSPASSWORD"), password);
        const QByteArray registry = fileText(settings::settingsFile());
        EXPECT_TRUE(registry.contains("radview"));
        EXPECT_FALSE(registry.contains("s3cret"));
        if (withKeyring) {
            EXPECT_EQ(keyring.values.size(), 1);
            EXPECT_FALSE(fileText(settings::secretsFile()).contains("s3cret"));
        } else {
            EXPECT_EQ(QFile::permissions(settings::secretsFile()) & 0x0077, 0);
        }
        // The editor shows what is stored when it opens again.
        withEditor([&](frmSetup* f) {
            EXPECT_EQ(child<QLineEdit>(f, "txtPACSUsername")->text(), "radview");
            EXPECT_EQ(child<QLineEdit>(f, "txtPACSPassword")->text(), password);
        });
        settings::setKeyring(nullptr);
    }
}

} // namespace
