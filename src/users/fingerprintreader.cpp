#include "users/fingerprintreader.h"
#include "common/session.h"
#include "platform/devices/simulatedfingerprint.h"
#include "platform/settings/setting.h"
#include "server/bootstrap.h"

namespace talvir::users {

namespace {
// "simulated", "none", or empty: simulated for the demo department only.
const settings::Setting<QString> kReaderKind{{"RIS", "FingerprintReader"}, "Kind"};
} // namespace

devices::FingerprintReader& workstationFingerprintReader()
{
    if (devices::fingerprintReaderInstalled())
        return devices::fingerprintReader();
    const QString kind = kReaderKind.get().trimmed().toLower();
    bool simulated = kind == QLatin1String("simulated");
    if (kind.isEmpty()) {
        try {
            simulated = server::isDemoDatabase(userDb());
        } catch (...) {
            simulated = false;
        }
    }
    if (simulated)
        devices::setFingerprintReader(std::make_unique<devices::SimulatedFingerprintReader>());
    return devices::fingerprintReader();
}

} // namespace talvir::users
