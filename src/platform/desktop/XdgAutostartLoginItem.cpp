#include "platform/desktop/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tessarine {

namespace {

const QString kEntryFileName = QStringLiteral("tessarine.desktop");

// True when the key's value, in the [Desktop Entry] group, reads as "true".
bool desktopEntryFlag(const QByteArray& contents, QByteArrayView key)
{
    bool inEntryGroup = false;
    for (QByteArray line : contents.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != key)
            continue;
        return line.mid(equals + 1).trimmed() == "true";
    }
    return false;
}

}  // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem()
    : XdgAutostartLoginItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                + QStringLiteral("/autostart"),
                            QCoreApplication::applicationFilePath())
{}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString autostartDirectory, QString executablePath)
    : m_directory(std::move(autostartDirectory)), m_executablePath(std::move(executablePath))
{}

QString XdgAutostartLoginItem::entryPath() const
{
    return QDir(m_directory).filePath(kEntryFileName);
}

std::optional<QString> XdgAutostartLoginItem::execArgument(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    for (QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    // Quoting rules of the Exec key: inside double quotes, ", `, $ and \ take a
    // backslash and % is doubled (field codes); then the string value escapes every
    // backslash once more.
    QString quoted = QStringLiteral("\"");
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return quoted;
}

LoginItemStatus XdgAutostartLoginItem::status() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return LoginItemStatus::notRegistered;
    // Session managers switch an entry off with Hidden=true or the GNOME key set to false.
    const QByteArray contents = file.read(64 * 1024);
    if (desktopEntryFlag(contents, "Hidden"))
        return LoginItemStatus::disabled;
    if (contents.contains("X-GNOME-Autostart-enabled") && !desktopEntryFlag(contents, "X-GNOME-Autostart-enabled"))
        return LoginItemStatus::disabled;
    return LoginItemStatus::enabled;
}

bool XdgAutostartLoginItem::registerItem()
{
    const auto exec = execArgument(m_executablePath);
    if (!exec || !QDir().mkpath(m_directory))
        return false;
    const QString contents = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Tessarine\n"
                                            "Exec=%1\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(*exec);
    // Written beside and renamed over, so a session starting now never reads half a file.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(contents.toUtf8());
    return file.commit();
}

bool XdgAutostartLoginItem::unregisterItem()
{
    QFile file(entryPath());
    if (!file.exists())
        return true;
    return file.remove();
}

}  // namespace tessarine
