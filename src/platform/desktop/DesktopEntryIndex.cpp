#include "platform/desktop/DesktopEntryIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>

namespace tessarine {

namespace {

// A desktop file larger than this is not one.
constexpr qint64 maxDesktopFileBytes = 256 * 1024;

std::optional<DesktopEntryIndex::Entry> readEntry(const QString& path, const QString& id)
{
    QFile file(path);
    if (file.size() > maxDesktopFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList uiLanguages = QLocale().uiLanguages();
    QStringList localeKeys;
    for (QString language : uiLanguages) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        localeKeys.append(QStringLiteral("Name[%1]").arg(language));
        const qsizetype underscore = language.indexOf(QLatin1Char('_'));
        if (underscore > 0)
            localeKeys.append(QStringLiteral("Name[%1]").arg(language.left(underscore)));
    }

    DesktopEntryIndex::Entry entry;
    entry.id = id;
    bool inMainGroup = false;
    bool hidden = false;
    int bestLocaleRank = int(localeKeys.size());
    QString localizedName;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Name")) {
            entry.name = value;
        } else if (key == QStringLiteral("StartupWMClass")) {
            entry.startupWMClass = value;
        } else if (key == QStringLiteral("Hidden") && value == QStringLiteral("true")) {
            hidden = true;
        } else if (key == QStringLiteral("Type")) {
            entry.type = value;
        } else if (key == QStringLiteral("NoDisplay")) {
            entry.noDisplay = value == QStringLiteral("true");
        } else if (key.startsWith(QStringLiteral("Name["))) {
            const qsizetype rank = localeKeys.indexOf(key);
            if (rank >= 0 && rank < bestLocaleRank) {
                bestLocaleRank = int(rank);
                localizedName = value;
            }
        }
    }
    if (hidden)
        return std::nullopt;
    if (!localizedName.isEmpty())
        entry.name = localizedName;
    return entry;
}

}  // namespace

DesktopEntryIndex DesktopEntryIndex::fromStandardLocations()
{
    return fromFolders(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("applications"),
                                                 QStandardPaths::LocateDirectory));
}

DesktopEntryIndex DesktopEntryIndex::fromFolders(const QStringList& applicationFolders)
{
    DesktopEntryIndex index;
    QSet<QString> seen;
    for (const QString& folder : applicationFolders) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = root.relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (auto entry = readEntry(path, id))
                index.m_entries.append(*entry);
        }
    }
    return index;
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::match(const QString& wmClassInstance,
                                                                 const QString& wmClassClass) const
{
    const QStringList names{wmClassClass, wmClassInstance};
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        for (const Entry& entry : m_entries) {
            if (entry.startupWMClass == name)
                return entry;
        }
    }
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        for (const Entry& entry : m_entries) {
            if (entry.id.compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        }
    }
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        for (const Entry& entry : m_entries) {
            const QString last = entry.id.section(QLatin1Char('.'), -1);
            if (entry.id.contains(QLatin1Char('.')) && last.compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        }
    }
    return std::nullopt;
}

}  // namespace tessarine
