#pragma once

namespace talvir::devices {
class FingerprintReader;
}

namespace talvir::users {

// The workstation's fingerprint reader, chosen on first use: the setting
// RIS\FingerprintReader\Kind ("simulated" or "none"); without it the
// simulated reader for the demo department and none elsewhere. A reader
// installed beforehand (a test's, a device library's) is kept.
devices::FingerprintReader& workstationFingerprintReader();

} // namespace talvir::users
