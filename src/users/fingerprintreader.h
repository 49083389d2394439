#pragma once

namespace talvir::devices {
class FingerprintReader;
}

namespace talvir::users {

// The workstation's fingerprint reader, chosen on first use: the simulated
// reader when the database is the demo department (unless the setting
// RIS\FingerprintReader\Kind is "none"), none elsewhere, whatever the
// setting says. A reader installed beforehand (a test's, a device
// library's) is kept.
devices::FingerprintReader& workstationFingerprintReader();

} // namespace talvir::users
