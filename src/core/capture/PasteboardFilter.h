#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tessarine {

/// The pasteboard marker conventions the capture obeys, and the secret test.
/// Constants are built once on first use and never change; callable from any thread.
class PasteboardFilter final {
public:
    PasteboardFilter() = delete;

    /// "org.nspasteboard.source": its data is the writing application's identifier.
    static const QString& sourceType();
    /// "com.apple.is-remote-clipboard": content that came from another device.
    static const QString& remoteClipboardType();
    /// Content carrying any of these is never recorded.
    static const QSet<QString>& transientUTIs();
    /// Content carrying any of these is a password or secret put there on purpose.
    static const QSet<QString>& concealedUTIs();
    /// The eight password managers an outdated settings default excluded, in order.
    static const QStringList& defaultExcludedBundleIDs();
    /// The Linux password managers among them (desktop-file ids and window classes), whose
    /// case varies between versions and packagings.
    static const QStringList& linuxPasswordManagerIDs();

    /// True for a private-key block or a well-known service token. Never keeps,
    /// logs or prints the text.
    static bool looksLikeSensitiveSecret(QStringView text);
};

}  // namespace tessarine
