#pragma once
#include "platform/devices/fingerprint.h"

namespace talvir::devices {

// A reader without hardware. A "finger" is a person's code and a finger
// code ("E1004", "RI"); placing it produces a scan whose template is a
// digest of the two, so the same finger always matches itself and nothing
// else. Scans are raised at once, on the calling thread.
class SimulatedFingerprintReader final : public FingerprintReader {
    Q_OBJECT
  public:
    QString description() const override;
    int deviceCount() const override { return attached_ ? 1 : 0; }
    std::optional<FingerprintSample> convert(const QByteArray& raw) const override;
    QByteArray extractTemplate(const FingerprintSample& sample) const override;
    bool importTemplate(const QByteArray& bytes) const override;
    bool verify(const QByteArray& enrolled, const QByteArray& live) const override;
    bool startRegistration() override;
    void stopRegistration() override;
    bool registrationRunning() const override { return registering_; }
    QWidget* createSimulationPanel(QWidget* parent) override;

    // Places a finger on the reader with the given sample quality
    // (FingerprintQuality): a live scan, or the next registration sample.
    void placeFinger(const QString& person, const QString& finger, int quality = kQualityGood);
    // A scan whose raw data cannot be converted.
    void placeSmudge();
    // Plugging the device in or out.
    void setAttached(bool attached);

    // The template the simulated reader makes of a finger: what enrolment
    // stores and what a live scan of the same finger compares equal to.
    static QByteArray templateOf(const QString& person, const QString& finger);

  private:
    bool attached_ = true;
    bool registering_ = false;
    int goodSamples_ = 0;
    QByteArray registrationTemplate_;
    int instances_ = 0;
};

} // namespace talvir::devices
