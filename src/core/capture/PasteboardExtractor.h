#pragma once

#include "core/models/ClipboardModels.h"
#include "core/platform/Workspace.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tessarine {

class BlobStore;
class Pasteboard;

/// A PNG thumbnail and the pixel size of the image it was made from.
struct ImageThumbnail {
    QByteArray pngData;
    qint64 width = 0;
    qint64 height = 0;

    bool operator==(const ImageThumbnail&) const = default;
};

/// Turns the clipboard's current contents into one capture package. Stateless;
/// every operation is a pure function of its arguments and runs on the calling thread.
class PasteboardExtractor final {
public:
    PasteboardExtractor() = delete;

    static constexpr qint64 inlinePayloadThresholdBytes = 65536;
    static constexpr qint64 maxCapturePayloadBytes = maxCaptureBytes;
    static constexpr qint64 maxThumbnailFileBytes = 31457280;
    static constexpr int thumbnailPixelSize = 360;
    static constexpr int previewLength = 4096;

    /// Reads every item of `pasteboard` and builds the package; none when there is
    /// nothing to keep, the capture is over the size cap, or the contents could not
    /// be read completely. `blobStore` is not touched.
    static std::optional<ExtractedClipboardPackage> extract(
        const Pasteboard& pasteboard, const std::optional<RunningApplication>& frontmostApp,
        const BlobStore& blobStore, qint64 inlineThreshold, bool autoAssignCredentials,
        const QDateTime& now);

    /// Classification and record construction from the values one extraction gathered.
    static std::optional<ExtractedClipboardPackage> buildPackage(
        const QList<StoredPasteboardItem>& storedItems, qint64 totalRawBytes,
        const QList<QUrl>& fileURLs, const std::optional<QString>& plainText,
        const std::optional<QByteArray>& imageData, const std::optional<QString>& sourceBundleID,
        const std::optional<QString>& sourceAppName, qint64 inlineThreshold,
        const QList<QStringList>& itemTypeStrings, bool autoAssignCredentials,
        const QDateTime& now);

    /// SHA-256 over a kind tag and the kind's content, as 64 lower-case hex digits.
    static QString computeChecksum(ClipboardItemKind kind, const std::optional<QString>& plainText,
                                   const QList<QUrl>& fileURLs,
                                   const std::optional<QByteArray>& imageData,
                                   const QList<StoredPasteboardItem>& storedItems);

    /// Whether a text reads as source code rather than prose.
    static bool looksLikeCode(const QString& text);

    /// Orientation-corrected PNG thumbnail whose longest side is at most `maxPixelSize`,
    /// decoded straight at that size; none for anything that is not a decodable image or
    /// whose header announces more than ImageDecoder::thumbnailPixelCap() for its format.
    static std::optional<ImageThumbnail> makeThumbnailAndSize(const QByteArray& bytes,
                                                              int maxPixelSize);

    /// The text as an http(s) URL with a host, when it is exactly one and nothing else.
    static std::optional<QUrl> detectSingleWebURL(const QString& text);

    static bool isImageUTI(const QString& type);

    /// Compact JSON array of the paths with every slash written as "\/".
    static QString encodeFilePathsJSON(const QStringList& paths);

    /// The file-system path of a file URL, without a trailing slash.
    static QString filePath(const QUrl& fileURL);
};

}  // namespace tessarine
