// Copied text through the credential and secret detectors: never crashes.
#include "core/capture/CredentialDetector.h"
#include "core/capture/PasteboardFilter.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tessarine;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CredentialDetector::isCredential(text, {}, std::nullopt);
    PasteboardFilter::looksLikeSensitiveSecret(text);
    return 0;
}
