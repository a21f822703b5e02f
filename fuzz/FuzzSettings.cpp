// The settings record and its hot-key combinations as stored JSON: never crashes; what
// loads saves to a record that loads the same again.
#include "core/models/AppSettings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tessarine;
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<AppSettings> settings = AppSettings::fromJson(json);
    if (!settings)
        return 0;
    const std::optional<AppSettings> again = AppSettings::fromJson(settings->toJson());
    if (!again || *again != *settings)
        std::abort();
    return 0;
}
