#pragma once

#include <memory>

namespace tessarine {

// Every desktop service the core and the app use, built once by main (X11)
// or by a test fixture (fake) and passed down by reference.
struct Platform {
};

}  // namespace tessarine
