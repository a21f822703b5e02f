#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace tessarine {

/// Decides whether a captured text is an account name, a password or a secret.
/// Pure functions of their arguments, linear in the text; callable from any
/// thread. Never keeps, logs or prints the text.
class CredentialDetector final {
public:
    CredentialDetector() = delete;

    static const QSet<QString>& credentialManagerBundleIDs();
    /// Whether the identifier names a password manager; a window class (no dot) is compared
    /// ignoring case, a dotted id exactly.
    static bool isCredentialManager(const QString& bundleID);
    static const QSet<QString>& concealedUTIs();

    /// itemTypeStrings holds one list of type identifiers per pasteboard item;
    /// sourceBundleID is the application that was in front at capture.
    static bool isCredential(const std::optional<QString>& text, const QList<QStringList>& itemTypeStrings,
                             const std::optional<QString>& sourceBundleID);

    /// Takes the untrimmed text.
    static bool matchesCredentialTextPattern(QStringView text);
    /// The tests below take a text already trimmed of white space and line breaks.
    static bool looksLikeJWTToken(QStringView text);
    static bool matchesLabeledAccountOrPassword(QStringView text);
    static bool isLikelyAccountIdentifier(QStringView text);
    static bool matchesCompactAccountPasswordPair(QStringView text);
    static bool looksLikeStandaloneStrongPassword(QStringView text);
};

}  // namespace tessarine
