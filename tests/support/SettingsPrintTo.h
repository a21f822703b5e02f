#pragma once

#include "core/models/AppSettings.h"
#include "core/models/HotKeyCombo.h"

#include <ostream>

// Readable failure messages for the settings records.
namespace tessarine {

inline void PrintTo(const HotKeyCombo& combo, std::ostream* os)
{
    *os << "HotKeyCombo{" << combo.keyCode << ", " << combo.carbonModifiers << "}";
}

inline void PrintTo(const AppSettings& settings, std::ostream* os)
{
    *os << "AppSettings" << settings.toJson().toStdString();
}

}  // namespace tessarine
