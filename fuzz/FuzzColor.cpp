// Copied text parsed as a colour: never crashes; a parsed colour names itself again.
#include "core/models/ColorParser.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tessarine;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ParsedColor> parsed = ColorParser::parse(text);
    if (parsed && !ColorParser::parse(parsed->hex))
        std::abort();
    return 0;
}
