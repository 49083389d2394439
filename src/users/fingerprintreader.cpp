#include "users/fingerprintreader.h"
#include "common/session.h"
#include "platform/devices/simulatedfingerprint.h"
#include "platform/settings/setting.h"
#include "server/bootstrap.h"

namespace talvir::users {

namespace {
// "none" switches the demo department's simulated reader off; nothing
// switches it on elsewhere.
const settings::Setting<QString> kReaderKind{{"RIS", "FingerprintReader"}, "Kind"};
} // namespace

devices::FingerprintReader& workstationFingerprintReader()
{
    if (devices::fingerprintReaderInstalled())
        return devices::fingerprintReader();
    // The simulated reader takes any employee's finger from the keyboard, so
    // it proves nobody's identity: only the demo department, as its own
    // database says, gets it. A workstation setting cannot choose it.
    bool demo = false;
    try {
        demo = server::isDemoDatabase(userDb());
    } catch (...) {
        demo = false;
    }
    if (demo && kReaderKind.get().trimmed().toLower() != QLatin1String("none"))
        devices::setFingerprintReader(std::make_unique<devices::SimulatedFingerprintReader>());
    return devices::fingerprintReader();
}

} // namespace talvir::users
