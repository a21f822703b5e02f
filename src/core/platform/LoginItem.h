#pragma once

namespace tessarine {

/// What the session knows of the program's login item.
enum class LoginItemStatus {
    /// No entry: the program is not started at login.
    notRegistered,
    /// The session starts the program at login.
    enabled,
    /// An entry exists but the user or the session switched it off.
    disabled,
};

/// Starting the program at login. All calls on the main thread.
class LoginItem {
public:
    LoginItem() = default;
    virtual ~LoginItem() = default;
    LoginItem(const LoginItem&) = delete;
    LoginItem& operator=(const LoginItem&) = delete;

    /// Reads the current state from the system on every call.
    virtual LoginItemStatus status() const = 0;

    /// Makes the session start the program at login. False when the system refused.
    virtual bool registerItem() = 0;

    /// Stops the session from starting the program at login. False when the system refused.
    virtual bool unregisterItem() = 0;
};

}  // namespace tessarine
