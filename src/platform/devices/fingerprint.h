#pragma once
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// Fingerprint readers: the stand-in for the reader library of the suite's
// workstations. The screens use one reader through this interface: live
// scans for verification, and a registration operation that builds an
// enrolment template from four good samples. Templates travel and are stored
// as bytes; only the reader that made them can compare them.
//
// A workstation without a reader gets NoFingerprintReader, which says so.
// SimulatedFingerprintReader stands in for a real device (tests, the demo
// department). A library such as libfprint can back the same interface on a
// machine with a reader: its capture gives the live template, its matcher
// compares an enrolled print with it.
namespace talvir::devices {

// A converted sample: the picture shown on screen, and the data the feature
// extraction reads.
struct FingerprintSample {
    QImage picture;
    QByteArray data;
};

// Quality verdicts of a registration sample, as the screens name them.
enum FingerprintQuality {
    kQualityGood = 0,
    kQualityNoInfo = 1,
    kQualityTooLight = 2,
    kQualityTooDark = 3,
    kQualityTooNoisy = 4,
    kQualityLowContrast = 5,
    kQualityNotEnoughFeatures = 6,
    kQualityNoCentralRegion = 7,
};
// "Good", "Too light", ...; empty for a code outside 0 to 7.
QString qualityText(int code);

// The ten fingers, in the order the screens list them: code and caption.
struct Finger {
    const char* code;
    const char* caption;
};
inline constexpr Finger kFingers[10] = {
    {"LT", "Left Thumb"},  {"LI", "Left Index"},  {"LM", "Left Middle"},  {"LR", "Left Ring"},  {"LP", "Left Pinkie"},
    {"RT", "Right Thumb"}, {"RI", "Right Index"}, {"RM", "Right Middle"}, {"RR", "Right Ring"}, {"RP", "Right Pinkie"},
};

// The samples a registration needs before it builds a template.
constexpr int kRegistrationSamples = 4;

class FingerprintReader : public QObject {
    Q_OBJECT
  public:
    // One sentence for the screens: what this workstation reads with.
    virtual QString description() const = 0;
    // Attached reader devices; 0 when there is none.
    virtual int deviceCount() const = 0;

    // The sample of a raw scan; nothing when the raw data cannot be converted.
    virtual std::optional<FingerprintSample> convert(const QByteArray& raw) const = 0;
    // The verification template of a sample; empty when none could be made.
    virtual QByteArray extractTemplate(const FingerprintSample& sample) const = 0;
    // True when stored bytes are a template this reader can compare.
    virtual bool importTemplate(const QByteArray& bytes) const = 0;
    // True when the live template comes from the finger the enrolled one was
    // made of. The reader's own rule decides.
    virtual bool verify(const QByteArray& enrolled, const QByteArray& live) const = 0;

    // The registration operation. start answers false when it cannot run
    // (no reader); while it runs, samples go to it instead of to the live
    // scans, and it ends by itself with registrationDone or registrationFailed.
    virtual bool startRegistration() = 0;
    virtual void stopRegistration() = 0;
    virtual bool registrationRunning() const = 0;

    // A small panel that plays the part of the device on screen (a simulated
    // reader); nullptr for a real device.
    virtual QWidget* createSimulationPanel(QWidget* parent) { return nullptr; }

  Q_SIGNALS:
    void deviceConnected();
    void deviceDisconnected();
    // A finger was scanned outside a registration.
    void sampleAcquired(const QByteArray& raw);
    // Registration events, in the order the operation raises them.
    void registrationSampleReady(const QImage& picture);
    void registrationSampleQuality(int code);
    void registrationDone(const QByteArray& templateBytes, const QString& instanceId);
    void registrationFailed(int code);
};

// The workstation without a reader.
class NoFingerprintReader final : public FingerprintReader {
    Q_OBJECT
  public:
    QString description() const override;
    int deviceCount() const override { return 0; }
    std::optional<FingerprintSample> convert(const QByteArray&) const override { return std::nullopt; }
    QByteArray extractTemplate(const FingerprintSample&) const override { return {}; }
    bool importTemplate(const QByteArray&) const override { return false; }
    bool verify(const QByteArray&, const QByteArray&) const override { return false; }
    bool startRegistration() override { return false; }
    void stopRegistration() override {}
    bool registrationRunning() const override { return false; }
};

// The reader the screens use; a NoFingerprintReader until one is installed.
FingerprintReader& fingerprintReader();
bool fingerprintReaderInstalled();
void setFingerprintReader(std::unique_ptr<FingerprintReader> reader);

} // namespace talvir::devices
