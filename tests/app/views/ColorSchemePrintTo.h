#pragma once

#include "app/views/theme/VeskTheme.h"

#include <ostream>

// Readable failure messages for a colour scheme.
namespace tessarine {

inline void PrintTo(ColorScheme scheme, std::ostream* os)
{
    *os << (scheme == ColorScheme::dark ? "dark" : "light");
}

}  // namespace tessarine
