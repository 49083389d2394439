/*
 * Keeps the one fingerprint reader the whole process shares, and puts a NoFingerprintReader in its
 * place when a caller asks before one was set.
 */
#include "platform/devices/fingerprint.h"

namespace talvir::devices {

namespace {
std::unique_ptr<FingerprintReader>& current()
{
    static std::unique_ptr<FingerprintReader> reader;
    return reader;
}
} // namespace

QString qualityText(int code)
{
    // Indexed by the FingerprintQuality values, so the order must follow that enum.
    static const char* const texts[] = {"Good",      "No quality info", "Too light",           "Too dark",
                                        "Too noisy", "Low contrast",    "Not enough features", "No central region"};
    if (code < 0 || code >= int(std::size(texts)))
        return {};
    return QString::fromLatin1(texts[code]);
}

QString NoFingerprintReader::description() const
{
    return QStringLiteral("No fingerprint reader is installed on this workstation.");
}

FingerprintReader& fingerprintReader()
{
    if (!current())
        current() = std::make_unique<NoFingerprintReader>();
    return *current();
}

bool fingerprintReaderInstalled()
{
    return current() != nullptr;
}

// Destroys the previous reader, so a reference from fingerprintReader must not be used past this
// call.
void setFingerprintReader(std::unique_ptr<FingerprintReader> reader)
{
    current() = std::move(reader);
}

} // namespace talvir::devices
