/*
 * Plays the part of a fingerprint reader by hashing a person code and a finger code into a digest
 * that serves as scan, sample and template, told apart by a leading tag. Outside registration a
 * placed finger raises a raw scan, which convert, extractTemplate and verify can take to a match.
 * During registration the same call gathers good samples until enough have come from one finger.
 * The attached and registering flags decide which path a placed finger takes.
 */
#include "platform/devices/simulatedfingerprint.h"
#include <QComboBox>
#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace talvir::devices {

namespace {

// Raw scans and templates carry the same digest, so the tag is what makes verify refuse a raw scan
// given in place of a template.
const QByteArray kRawTag = QByteArrayLiteral("TALVIR-SIMRAW1");
const QByteArray kTemplateTag = QByteArrayLiteral("TALVIR-SIMTPL1");
constexpr int kDigestSize = 32;

QByteArray digestOf(const QString& person, const QString& finger)
{
    // Trimming and upper-casing make " e1004" with "ri" and "E1004" with "RI" the same key,
    // "E1004/RI". Templates already enrolled hold the digest of this key, so a change to its form
    // would stop them matching.
    const QByteArray key = person.trimmed().toUpper().toUtf8() + '/' + finger.trimmed().toUpper().toUtf8();
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256);
}

// A whorl of ridges whose centre, spacing and ripple follow the digest, so
// that each finger looks like itself every time.
QImage pictureOf(const QByteArray& digest)
{
    const int w = 160, h = 200;
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(255);
    // The cast keeps byte values at 0 to 255; a signed char could give negative remainders below.
    // The digest must not be empty, as its size is the divisor.
    const auto byte = [&](int i) { return static_cast<unsigned char>(digest.at(i % digest.size())); };
    // The centre stays within 20 pixels of the middle across and 25 down: a first byte of 100
    // gives 100 % 41 = 18, so cx = 80 + 18 - 20 = 78.
    const double cx = w / 2.0 + (byte(0) % 41) - 20;
    const double cy = h / 2.0 + (byte(1) % 51) - 25;
    const double spacing = 5.0 + (byte(2) % 30) / 10.0;
    const double wave = 0.6 + (byte(3) % 40) / 20.0;
    // A whole number, from 2 to 4, so that the ripple joins up where atan2 jumps from pi to -pi; a
    // fraction would show as a seam.
    const int lobes = 2 + byte(5) % 3;
    const double stretch = 1.15 + (byte(4) % 30) / 100.0;
    for (int y = 0; y < h; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Pixels outside an ellipse that ends 4 pixels from each edge keep the white fill.
            const double dx = (x - w / 2.0) / (w / 2.0 - 4), dy = (y - h / 2.0) / (h / 2.0 - 4);
            if (dx * dx + dy * dy > 1.0)
                continue;
            const double ex = x - cx, ey = (y - cy) / stretch;
            const double r = std::sqrt(ex * ex + ey * ey);
            const double a = std::atan2(ey, ex);
            // A smooth ripple across the rings keeps every finger its own.
            const double ridge = std::sin((r + wave * std::sin(lobes * a)) * 2 * M_PI / spacing);
            line[x] = ridge > 0.15 ? 40 : 235;
        }
    }
    return image;
}

class SimulationPanel final : public QFrame {
  public:
    SimulationPanel(SimulatedFingerprintReader* reader, QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("fraSimulatedReader"));
        setFrameShape(QFrame::StyledPanel);
        auto* caption = new QLabel(QStringLiteral("Simulated reader, demo department only: finger of"), this);
        caption->setObjectName(QStringLiteral("lblSimulatedReader"));
        auto* person = new QLineEdit(this);
        person->setObjectName(QStringLiteral("txtSimPerson"));
        person->setMinimumWidth(80);
        caption->setBuddy(person);
        auto* finger = new QComboBox(this);
        finger->setObjectName(QStringLiteral("cboSimFinger"));
        for (const Finger& f : kFingers)
            finger->addItem(QLatin1String(f.caption), QLatin1String(f.code));
        auto* quality = new QComboBox(this);
        quality->setObjectName(QStringLiteral("cboSimQuality"));
        // Relies on the quality values being consecutive between these two; the number itself
        // travels as item data and comes back on the click.
        for (int q = kQualityGood; q <= kQualityNoCentralRegion; ++q)
            quality->addItem(qualityText(q), q);
        auto* place = new QPushButton(QStringLiteral("Place &Finger"), this);
        place->setObjectName(QStringLiteral("cmdSimPlace"));
        place->setAutoDefault(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 4, 6, 4);
        row->addWidget(caption);
        row->addWidget(person);
        row->addWidget(finger);
        row->addWidget(quality);
        row->addWidget(place);
        setToolTip(reader->description());
        // The fields are read at the moment of the click. The reader is captured as a plain
        // pointer, so it must outlive the panel; the panel as context ends the connection when it
        // is destroyed.
        connect(place, &QPushButton::clicked, this, [reader, person, finger, quality] {
            reader->placeFinger(person->text(), finger->currentData().toString(), quality->currentData().toInt());
        });
    }
};

} // namespace

QString SimulatedFingerprintReader::description() const
{
    return QStringLiteral("Simulated fingerprint reader of the demo department: no device is attached; fingers are "
                          "placed on screen, so a scan proves nobody's identity.");
}

QByteArray SimulatedFingerprintReader::templateOf(const QString& person, const QString& finger)
{
    return kTemplateTag + digestOf(person, finger);
}

std::optional<FingerprintSample> SimulatedFingerprintReader::convert(const QByteArray& raw) const
{
    // The exact length matters as well as the tag: a smudge carries the right tag but 6 bytes
    // after it instead of 32, and is turned away here.
    if (!raw.startsWith(kRawTag) || raw.size() != kRawTag.size() + kDigestSize)
        return std::nullopt;
    const QByteArray digest = raw.mid(kRawTag.size());
    return FingerprintSample{pictureOf(digest), digest};
}

QByteArray SimulatedFingerprintReader::extractTemplate(const FingerprintSample& sample) const
{
    if (sample.data.size() != kDigestSize)
        return {};
    return kTemplateTag + sample.data;
}

bool SimulatedFingerprintReader::importTemplate(const QByteArray& bytes) const
{
    return bytes.startsWith(kTemplateTag) && bytes.size() == kTemplateTag.size() + kDigestSize;
}

bool SimulatedFingerprintReader::verify(const QByteArray& enrolled, const QByteArray& live) const
{
    // Both sides must be well-formed first, otherwise two empty arrays would compare equal and
    // count as a match.
    return importTemplate(enrolled) && importTemplate(live) && enrolled == live;
}

bool SimulatedFingerprintReader::startRegistration()
{
    if (!attached_)
        return false;
    registering_ = true;
    goodSamples_ = 0;
    registrationTemplate_.clear();
    return true;
}

void SimulatedFingerprintReader::stopRegistration()
{
    registering_ = false;
    goodSamples_ = 0;
    registrationTemplate_.clear();
}

void SimulatedFingerprintReader::placeFinger(const QString& person, const QString& finger, int quality)
{
    if (!attached_)
        return;
    const QByteArray digest = digestOf(person, finger);
    if (!registering_) {
        Q_EMIT sampleAcquired(kRawTag + digest);
        return;
    }
    Q_EMIT registrationSampleReady(pictureOf(digest));
    Q_EMIT registrationSampleQuality(quality);
    // A poor sample is shown and its quality reported, but it neither counts towards the total nor
    // ends the registration.
    if (quality != kQualityGood)
        return;
    const QByteArray made = kTemplateTag + digest;
    // Every sample of one registration must come from the same finger.
    if (!registrationTemplate_.isEmpty() && registrationTemplate_ != made) {
        // Stopped before the signal, so that a handler finds no registration running and can start
        // a new one.
        stopRegistration();
        Q_EMIT registrationFailed(1);
        return;
    }
    registrationTemplate_ = made;
    if (++goodSamples_ < kRegistrationSamples)
        return;
    // Cleared before the signal for the same reason. The instance number is not reset between
    // registrations, so one reader hands out SIM-1, SIM-2 and so on.
    registering_ = false;
    goodSamples_ = 0;
    Q_EMIT registrationDone(registrationTemplate_, QStringLiteral("SIM-%1").arg(++instances_));
    registrationTemplate_.clear();
}

void SimulatedFingerprintReader::placeSmudge()
{
    if (attached_ && !registering_)
        Q_EMIT sampleAcquired(kRawTag + QByteArrayLiteral("smudge"));
}

void SimulatedFingerprintReader::setAttached(bool attached)
{
    if (attached_ == attached)
        return;
    attached_ = attached;
    // Unplugging ends a registration without a failure signal; the leftover count and template are
    // cleared by the next startRegistration.
    if (!attached)
        registering_ = false;
    if (attached)
        Q_EMIT deviceConnected();
    else
        Q_EMIT deviceDisconnected();
}

QWidget* SimulatedFingerprintReader::createSimulationPanel(QWidget* parent)
{
    return new SimulationPanel(this, parent);
}

} // namespace talvir::devices
