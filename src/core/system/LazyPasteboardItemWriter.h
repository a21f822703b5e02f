#pragma once

#include "core/platform/Pasteboard.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessarine {

/// One clipboard item to write back: its representations plus the program's own source
/// marker, offered in a fixed order.
class LazyPasteboardItemWriter final {
public:
    /// `representations`: type identifier → bytes of one item; `selfBundleID`: the marker value.
    LazyPasteboardItemWriter(QMap<QString, QByteArray> representations, const QString& selfBundleID);

    const QMap<QString, QByteArray>& representations() const { return m_representations; }
    /// UTF-8 bytes of the program's own identifier.
    const QByteArray& selfBundleIDData() const { return m_selfBundleIDData; }

    /// The representation types in ascending order, then the source marker unless it is
    /// among them already.
    QStringList writableTypes() const;
    /// The marker's bytes for the source marker type (whatever the map holds under it),
    /// the stored bytes for any other type, none for a type it does not hold.
    std::optional<QByteArray> pasteboardPropertyList(const QString& type) const;
    /// Every writable type with its bytes, in writableTypes() order.
    PasteboardRepresentations pasteboardRepresentations() const;

private:
    QMap<QString, QByteArray> m_representations;
    QByteArray m_selfBundleIDData;
};

}  // namespace tessarine
