#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace tessarine {

/// The kind of a history item; stored and coded by its raw string.
enum class ClipboardItemKind { text, code, link, image, file, color, other };

/// Every kind in declaration order.
inline constexpr std::array<ClipboardItemKind, 7> allClipboardItemKinds{
    ClipboardItemKind::text, ClipboardItemKind::code,  ClipboardItemKind::link,  ClipboardItemKind::image,
    ClipboardItemKind::file, ClipboardItemKind::color, ClipboardItemKind::other,
};

/// "text", "code", "link", "image", "file", "color" or "other".
QString rawValue(ClipboardItemKind kind);
/// The Chinese label shown by filter chips, rows, the inspector and cards.
QString displayName(ClipboardItemKind kind);
/// Exactly the seven lower-case raw strings; anything else gives no kind.
std::optional<ClipboardItemKind> clipboardItemKindFromRawValue(QStringView raw);

/// One history item: one row of "clipboard_items", field for field and in column order.
/// Construct with designated initialisers; the optional fields may be left out.
struct ClipboardItemRecord {
    QString id{};
    QString checksum{};
    ClipboardItemKind kind = ClipboardItemKind::text;
    std::optional<QString> title{};
    QString textPreview{};
    std::optional<QString> ocrText{};
    std::optional<QString> urlString{};
    std::optional<QString> colorHex{};
    std::optional<QString> filePathsJSON{};
    std::optional<qint64> imageWidth{};
    std::optional<qint64> imageHeight{};
    qint64 characterCount = 0;
    qint64 lineCount = 0;
    qint64 byteCount = 0;
    std::optional<QString> sourceBundleID{};
    std::optional<QString> sourceAppName{};
    std::optional<QString> pinboardID{};
    bool isPinned = false;
    std::optional<QByteArray> inlinePayload{};
    std::optional<QString> externalBlobKey{};
    std::optional<QByteArray> thumbnailPNG{};
    bool isSensitive = false;
    QDateTime createdAt{};
    QDateTime lastUsedAt{};
    qint64 useCount = 0;

    /// The one-line title of rows, cards and the paste-stack overlay.
    QString summaryTitle() const;
    /// byteCount in decimal units, the words Chinese: "0 KB", "1 字节", "1 KB", "1.5 MB", "1.23 GB".
    QString formattedByteSize() const;
    /// filePathsJSON decoded; empty for an absent or undecodable value.
    QStringList filePaths() const;

    bool operator==(const ClipboardItemRecord&) const = default;
};

/// One pinboard: one row of "pinboards".
struct PinboardRecord {
    /// The id of the built-in "账号密码" pinboard that detected credentials are filed into.
    static inline const QString credentialsPinboardID = QStringLiteral("builtin-credentials");

    QString id{};
    QString name{};
    QString colorHex{};
    qint64 sortOrder = 0;
    QDateTime createdAt{};

    bool operator==(const PinboardRecord&) const = default;
};

/// One pasteboard item as captured: its data keyed by type identifier.
struct StoredPasteboardItem {
    QMap<QString, QByteArray> representations{};

    bool operator==(const StoredPasteboardItem&) const = default;
};

/// The most one capture may hold, in bytes (512 MiB): what the clipboard may hand over,
/// what is extracted from it and what a stored payload may decode to.
inline constexpr qint64 maxCaptureBytes = 512LL * 1024 * 1024;

/// The full pasteboard contents of an item, enough to write it back.
/// Stored as a binary property list (core/storage/PayloadPropertyList.h): inline in the row or in a blob file.
struct StoredPasteboardPayload {
    QList<StoredPasteboardItem> items{};
    std::optional<QString> plainTextFallback{};
    QStringList fileURLStrings{};

    /// Most bytes of data, and most string characters, a decoded payload may hold, counted
    /// over every reference; as much as one capture may hold.
    static constexpr qint64 maxDecodedBytes = maxCaptureBytes;

    bool operator==(const StoredPasteboardPayload&) const = default;
};

/// Bytes that are made as they are read out, from parts held elsewhere, or bytes held as they
/// are. A large payload's stored form holds the copied text twice: made on the way to its
/// file, it is never whole in memory beside the text it is made of. Copies share the parts;
/// making the bytes changes nothing.
class StreamedBytes {
public:
    using Sink = std::function<void(QByteArrayView)>;
    using Producer = std::function<void(const Sink&)>;

    StreamedBytes() = default;
    /// Bytes held as they are.
    StreamedBytes(QByteArray bytes);  // NOLINT(google-explicit-constructor): a value of bytes
    /// `size` bytes that `producer` hands to its sink, in order, each time it is called.
    StreamedBytes(qint64 size, Producer producer);

    qint64 size() const { return m_size; }
    /// Hands the bytes to `sink` in order, in pieces.
    void writeTo(const Sink& sink) const;
    /// The bytes whole (made here for produced bytes).
    QByteArray toByteArray() const;

    bool operator==(const StreamedBytes& other) const;
    bool operator==(const QByteArray& other) const;

private:
    qint64 m_size = 0;
    QByteArray m_bytes;
    std::shared_ptr<const Producer> m_producer;
};

/// What one capture yields; built once by the extractor and then only read.
struct ExtractedClipboardPackage {
    ClipboardItemRecord record{};
    /// The payload's property-list form when too large to keep inline; written to the
    /// blob store under record.externalBlobKey before the row is stored.
    std::optional<StreamedBytes> externalBlobData{};
    /// Raw image bytes of an image capture, for text recognition.
    std::optional<QByteArray> rawImageDataForOCR{};

    bool operator==(const ExtractedClipboardPackage&) const = default;
};

/// A byte count in decimal units, as file sizes are shown, the words Chinese: "0 KB",
/// "1 字节", "1 KB", "1.5 MB", "1.23 GB".
QString formatFileByteCount(qint64 count);

size_t qHash(const ClipboardItemRecord& record, size_t seed = 0) noexcept;
size_t qHash(const PinboardRecord& record, size_t seed = 0) noexcept;

}  // namespace tessarine

// Lists of records grow by moving memory instead of member by member.
Q_DECLARE_TYPEINFO(tessarine::ClipboardItemRecord, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tessarine::PinboardRecord, Q_RELOCATABLE_TYPE);
