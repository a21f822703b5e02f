#include "app/views/detail/FileManagerReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tessarine {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kInterface = QStringLiteral("org.freedesktop.FileManager1");
// A file manager that starts on demand may take a moment; after this the folder opens instead.
constexpr int kCallTimeoutMs = 4000;

}  // namespace

FileManagerReveal::FileManagerReveal(QDBusConnection bus, FolderOpener openFolder, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_openFolder(std::move(openFolder))
{
    if (!m_openFolder) {
        m_openFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    }
}

QString FileManagerReveal::containingFolder(const QString& path)
{
    const QFileInfo info(path);
    return QDir::cleanPath(info.absolutePath());
}

void FileManagerReveal::reveal(const QString& path)
{
    if (path.isEmpty())
        return;
    if (!m_bus.isConnected()) {
        openContainingFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (done->isError()) {
            openContainingFolder(path);
            return;
        }
        Q_EMIT finished(path, true);
    });
}

void FileManagerReveal::openContainingFolder(const QString& path)
{
    m_openFolder(containingFolder(path));
    Q_EMIT finished(path, false);
}

}  // namespace tessarine
