#pragma once

#include <QLatin1StringView>

#include <SQLiteCpp/Database.h>

namespace tessarine {

/// "v2_credentials_pinboard": adds the built-in credentials pinboard and files every
/// stored text, code or link item that is on no pinboard and that the credential
/// detector accepts into it, pinned and flagged sensitive.
class CredentialsPinboardMigration final {
public:
    CredentialsPinboardMigration() = delete;

    static constexpr QLatin1StringView identifier{"v2_credentials_pinboard"};

    /// Runs inside the migrator's transaction; any error propagates so that the
    /// whole step rolls back.
    static void run(SQLite::Database& db);
};

}  // namespace tessarine
