/*
 * Lets the user pick three colours on sample labels and stores them on Apply. The numbers being
 * edited live in back_, band_ and other_; setSample changes one of them and repaints its label and
 * the title together, so the members and the screen stay in step. A click travels from the event
 * filter to pick, then to the chooser, and back through setSample. Nothing reaches the settings
 * before cmdApply_Click, so closing the dialog needs no undo.
 */
#include "common/frmcolorscheme.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

namespace {
frmColorScheme::Chooser& chooser()
{
    static frmColorScheme::Chooser c;
    return c;
}

std::optional<QColor> chooseColor(const QColor& start)
{
    // An installed chooser replaces the standard dialog completely. Setting an empty one brings
    // the standard dialog back.
    if (chooser())
        return chooser()(start);
    const QColor chosen = QColorDialog::getColor(start, nullptr, QStringLiteral("Color"));
    // QColorDialog reports a cancel as an invalid colour; it is turned into an empty optional so
    // that both choosers answer alike.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

const QString kBack = QStringLiteral("BackColor");
const QString kBand = QStringLiteral("BandColor");
const QString kOther = QStringLiteral("OtherColor");
// The samples' own colours: the button face, grey 128, grey 224.
constexpr qint64 kDesign[] = {-2147483633, 8421504, 14737632};
} // namespace

void frmColorScheme::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

frmColorScheme::frmColorScheme(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColorScheme"));
    setWindowTitle(QStringLiteral("RADIOLOGY: Color Selection"));
    Label1 = ui::makeTitleBand(this, QStringLiteral("Label1"), QStringLiteral(" Color Scheme"));
    lblBackColor = ui::make<QLabel>(this, "lblBackColor");
    lblBandColor = ui::make<QLabel>(this, "lblBandColor");
    lblOther = ui::make<QLabel>(this, "lblOther");
    auto* grid = new QGridLayout;
    const std::pair<const char*, QLabel*> rows[] = {
        {"BackColor : ", lblBackColor}, {"BandColor :", lblBandColor}, {"ForeColor : ", lblOther}};
    for (const auto& [caption, sampleLabel] : rows) {
        sampleLabel->setMinimumSize(160, 28);
        sampleLabel->setAutoFillBackground(true);
        sampleLabel->setFrameShape(QFrame::Box);
        sampleLabel->setCursor(Qt::PointingHandCursor);
        sampleLabel->setToolTip(QStringLiteral("Click to choose the colour"));
        // A QLabel has no clicked signal, so the dialog watches the mouse events of its samples
        // itself.
        sampleLabel->installEventFilter(this);
        ui::addRow(grid, QString::fromLatin1(caption), sampleLabel);
    }
    cmdApply = ui::make<QPushButton>(this, "cmdApply", "&Apply ");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(grid);
    layout->addLayout(ui::buttonRow({cmdApply, cmdClose}));
    connect(cmdApply, &QPushButton::clicked, this, &frmColorScheme::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // The samples show the stored colours while the scheme is on, their own otherwise.
    const bool on = session().gColorScheme;
    setSample(kBack, on ? ModFunc::ColorSchemeNumber(kBack) : kDesign[0]);
    setSample(kBand, on ? ModFunc::ColorSchemeNumber(kBand) : kDesign[1]);
    setSample(kOther, on ? ModFunc::ColorSchemeNumber(kOther) : kDesign[2]);
}

qint64 frmColorScheme::sample(const QString& key) const
{
    // Any key other than the first two falls through to the third colour, here and in setSample,
    // so a misspelt key would act on the text colour.
    return key == kBack ? back_ : key == kBand ? band_ : other_;
}

void frmColorScheme::setSample(const QString& key, qint64 number)
{
    QLabel* label = key == kBack ? lblBackColor : key == kBand ? lblBandColor : lblOther;
    (key == kBack ? back_ : key == kBand ? band_ : other_) = number;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, ModFunc::ColorFromNumber(number));
    label->setPalette(p);
    // The editor shows its picks: the background on itself, the band and text on its title.
    QPalette title = Label1->palette();
    // Reads the members, not the argument, so the new number must already be stored above. While
    // the constructor fills the samples one by one the title passes through colours made from
    // zeros; the third call leaves it right.
    title.setColor(QPalette::Window, ModFunc::ColorFromNumber(band_));
    title.setColor(QPalette::WindowText, ModFunc::ColorFromNumber(other_));
    Label1->setAutoFillBackground(true);
    Label1->setPalette(title);
}

void frmColorScheme::pick(const QString& key)
{
    const auto chosen = chooseColor(ModFunc::ColorFromNumber(sample(key)));
    if (!chosen)
        return;
    // The choice is packed with red in the lowest byte: red 255, green 128 and blue 0 give 255 +
    // 32768 = 33023. A sample that held a system colour becomes a fixed colour this way and no
    // longer follows the palette.
    setSample(key, chosen->red() + 256 * chosen->green() + 65536 * chosen->blue());
    // setSample leaves the dialog's own background alone, so it changes here, after a pick, and
    // not when the dialog opens.
    if (key == kBack) {
        QPalette p = palette();
        p.setColor(QPalette::Window, *chosen);
        setPalette(p);
    }
}

bool frmColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblBackColor)
            pick(kBack);
        else if (watched == lblBandColor)
            pick(kBand);
        else if (watched == lblOther)
            pick(kOther);
    }
    // The event is passed on even after a pick, so the label still gets its normal handling.
    return QDialog::eventFilter(watched, event);
}

void frmColorScheme::cmdApply_Click()
{
    // With the log-in confirmation on, a refused prompt returns before anything is written; the
    // dialog stays open and keeps the picks for another try.
    if (session().gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    // All three numbers are written, picked or not, so the stored scheme is the set of samples as
    // shown.
    ModFunc::SaveColorSchemeNumber(kBack, back_);
    ModFunc::SaveColorSchemeNumber(kBand, band_);
    ModFunc::SaveColorSchemeNumber(kOther, other_);
    accept();
}

} // namespace talvir
