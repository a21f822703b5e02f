#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

namespace tessarine {

/// Shows a file in the desktop's file manager with the file selected: the
/// org.freedesktop.FileManager1 ShowItems call on the session bus; when no file
/// manager answers (or there is no session bus), the containing folder opens with
/// the desktop's default handler instead. Main thread; never blocks.
class FileManagerReveal final : public QObject {
    Q_OBJECT
public:
    /// Opens a folder when the file manager did not answer; by default QDesktopServices.
    using FolderOpener = std::function<void(const QString& folderPath)>;

    explicit FileManagerReveal(QDBusConnection bus = QDBusConnection::sessionBus(), FolderOpener openFolder = {},
                               QObject* parent = nullptr);

    void reveal(const QString& path);

    /// The folder that opens when the file manager does not answer.
    static QString containingFolder(const QString& path);

Q_SIGNALS:
    /// The reveal of `path` ended; `byFileManager` tells whether the file manager took it.
    void finished(const QString& path, bool byFileManager);

private:
    void openContainingFolder(const QString& path);

    QDBusConnection m_bus;
    FolderOpener m_openFolder;
};

}  // namespace tessarine
