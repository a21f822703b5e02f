#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessarine {

/// Installed applications by their desktop files, to name a window's application.
class DesktopEntryIndex final {
public:
    struct Entry {
        /// Desktop-file id: the path below applications/ with "/" as "-", without ".desktop".
        QString id;
        QString name;
        QString startupWMClass;
        /// "Application" for a program; links and folders have other types.
        QString type;
        /// NoDisplay=true: installed, but kept out of the desktop's menus.
        bool noDisplay = false;
        /// The program Exec runs, as written (its first word, unquoted).
        QString execProgram;
        /// That program's file found through PATH with its links resolved; empty when not found.
        QString execPath;

        /// Whether Exec runs the program file `executable` (a path with links resolved).
        bool runs(const QString& executable) const;

        /// A program the desktop lists in its menus.
        bool isListedApplication() const { return type == QStringLiteral("Application") && !noDisplay; }

        bool operator==(const Entry&) const = default;
    };

    /// Reads every applications/ folder of XDG_DATA_HOME and XDG_DATA_DIRS; an id found in
    /// an earlier folder hides the same id further on.
    static DesktopEntryIndex fromStandardLocations();
    /// Reads the given applications folders, earlier ones first.
    static DesktopEntryIndex fromFolders(const QStringList& applicationFolders);

    /// The entry for a window's WM_CLASS: StartupWMClass equal to the class (then the
    /// instance), else an id equal to the class or instance (case ignored), else an id whose
    /// last dot-separated part equals one of them (case ignored). Where several entries
    /// match so, the first whose Exec runs `executable` (the window's program file, links
    /// resolved) wins. Without a match by class, the one entry that runs `executable`.
    std::optional<Entry> match(const QString& wmClassInstance, const QString& wmClassClass,
                               const QString& executable = QString()) const;

    qsizetype size() const { return m_entries.size(); }
    /// Every entry read, in folder order.
    const QList<Entry>& entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

}  // namespace tessarine
