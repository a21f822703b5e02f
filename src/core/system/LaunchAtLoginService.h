#pragma once

#include "core/platform/LoginItem.h"

namespace tessarine {

/// Whether the session starts the program at login. Read from the system every time,
/// never stored in the settings. Main thread.
class LaunchAtLoginService final {
public:
    LaunchAtLoginService() = delete;

    /// True exactly when the login item is enabled.
    static bool isEnabled(const LoginItem& loginItem);
    /// Brings the login item to the wanted state; true when the system now has it.
    /// An item already in that state is left alone.
    static bool setEnabled(LoginItem& loginItem, bool enabled);
};

}  // namespace tessarine
