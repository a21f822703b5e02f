#include "platform/desktop/DesktopEntryIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>

namespace tessarine {

namespace {

// A desktop file larger than this is not one.
constexpr qint64 maxDesktopFileBytes = 256 * 1024;

// The first word of an Exec value: quoted as the desktop-entry format quotes, or plain.
QString execProgram(const QString& exec)
{
    if (!exec.startsWith(QLatin1Char('"')))
        return exec.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    QString word;
    for (qsizetype i = 1; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char('"'))
            return word;
        if (c == QLatin1Char('\\') && i + 1 < exec.size())
            word.append(exec.at(++i));
        else
            word.append(c);
    }
    // An unterminated quote: no program can be told.
    return QString();
}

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
        } else if (key == QStringLiteral("Exec")) {
            entry.execProgram = execProgram(value);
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
    if (!entry.execProgram.isEmpty()) {
        const QString found = entry.execProgram.contains(QLatin1Char('/'))
            ? entry.execProgram
            : QStandardPaths::findExecutable(entry.execProgram);
        if (!found.isEmpty())
            entry.execPath = QFileInfo(found).canonicalFilePath();
    }
    return entry;
}

template <typename Matches>
std::optional<DesktopEntryIndex::Entry> firstMatch(const QList<DesktopEntryIndex::Entry>& entries,
                                                   const QStringList& names, const QString& executable, Matches matches)
{
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        const DesktopEntryIndex::Entry* first = nullptr;
        for (const DesktopEntryIndex::Entry& entry : entries) {
            if (!matches(entry, name))
                continue;
            // Several entries may claim a class (a program and its client): the one that
            // runs the window's program names it.
            if (entry.runs(executable))
                return entry;
            if (!first)
                first = &entry;
        }
        if (first)
            return *first;
    }
    return std::nullopt;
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

bool DesktopEntryIndex::Entry::runs(const QString& executable) const
{
    if (executable.isEmpty() || execProgram.isEmpty())
        return false;
    // The program's name where the entry's is not found on this PATH or is a copy elsewhere.
    return execPath == executable || QFileInfo(execProgram).fileName() == QFileInfo(executable).fileName();
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::match(const QString& wmClassInstance,
                                                                 const QString& wmClassClass,
                                                                 const QString& executable) const
{
    const QStringList names{wmClassClass, wmClassInstance};
    if (auto entry = firstMatch(m_entries, names, executable,
                                [](const Entry& entry, const QString& name) { return entry.startupWMClass == name; }))
        return entry;
    if (auto entry = firstMatch(m_entries, names, executable, [](const Entry& entry, const QString& name) {
            return entry.id.compare(name, Qt::CaseInsensitive) == 0;
        }))
        return entry;
    if (auto entry = firstMatch(m_entries, names, executable, [](const Entry& entry, const QString& name) {
            const QString last = entry.id.section(QLatin1Char('.'), -1);
            return entry.id.contains(QLatin1Char('.')) && last.compare(name, Qt::CaseInsensitive) == 0;
        }))
        return entry;
    // No entry names the class (a terminal whose class is not its program's name): the
    // entry that runs the window's program, when only one does. Several (an interpreter
    // many programs run on) tell nothing.
    std::optional<Entry> running;
    for (const Entry& entry : m_entries) {
        if (!entry.runs(executable))
            continue;
        if (running)
            return std::nullopt;
        running = entry;
    }
    return running;
}

}  // namespace tessarine
