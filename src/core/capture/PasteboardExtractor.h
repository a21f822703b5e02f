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

/// Why a copy was not recorded, where the user should hear of it.
enum class CaptureDropReason {
    /// Over the capture cap, or more than the memory left could hold.
    tooLarge,
    /// The owner stopped answering before it had handed the contents over.
    tooSlow,
};

/// The clipboard's contents as one extraction read them, before anything was decoded or
/// derived from them. Reading touches the clipboard and must happen where the clipboard
/// lives; building the package from a reading is a pure function that may run on any thread.
struct PasteboardReading {
    /// Every item's type identifiers, in order, unfiltered.
    QList<QStringList> itemTypeStrings;
    /// One per item that kept a representation.
    QList<StoredPasteboardItem> storedItems;
    qint64 totalRawBytes = 0;
    /// The bytes of every file-URL representation, in order.
    QList<QByteArray> fileURLBytes;
    /// The bytes of every non-empty plain-text representation, in order: the first that is
    /// valid UTF-8 becomes the text.
    QList<QByteArray> plainTextBytes;
    /// When none of those decodes: the clipboard's own plain-text string, as bytes (those of
    /// the first item holding the type) or, where no item held any, as the string itself.
    std::optional<QByteArray> fallbackTextBytes;
    std::optional<QString> fallbackText;
    /// The bytes of the first image representation.
    std::optional<QByteArray> imageData;
    std::optional<QString> sourceBundleID;
    std::optional<QString> sourceAppName;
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
    static std::optional<ExtractedClipboardPackage> extract(const Pasteboard& pasteboard,
                                                            const std::optional<RunningApplication>& frontmostApp,
                                                            const BlobStore& blobStore, qint64 inlineThreshold,
                                                            bool autoAssignCredentials, const QDateTime& now);

    struct ReadResult {
        /// None when there is nothing to keep or the contents were dropped.
        std::optional<PasteboardReading> reading;
        /// Why the contents were dropped, when it was for their size or their read time.
        std::optional<CaptureDropReason> dropped;
    };

    /// Reads every item of `pasteboard`: the part of extract() that needs the clipboard.
    /// Shares the clipboard's bytes; decodes nothing larger than a file URL.
    static ReadResult read(const Pasteboard& pasteboard, const std::optional<RunningApplication>& frontmostApp);

    /// The rest of extract(): decoding, classification, checksum, previews, credential
    /// verdict and payload encoding. Same result as extract() on the same contents.
    static std::optional<ExtractedClipboardPackage> build(const PasteboardReading& reading, qint64 inlineThreshold,
                                                          bool autoAssignCredentials, const QDateTime& now);

    /// Whether building `reading` decodes an image for its thumbnail (one within the decode
    /// cap), or reads an image file for one. Reads image headers only.
    static bool buildDecodesImage(const PasteboardReading& reading);

    /// Classification and record construction from the values one extraction gathered.
    static std::optional<ExtractedClipboardPackage> buildPackage(
        const QList<StoredPasteboardItem>& storedItems, qint64 totalRawBytes, const QList<QUrl>& fileURLs,
        const std::optional<QString>& plainText, const std::optional<QByteArray>& imageData,
        const std::optional<QString>& sourceBundleID, const std::optional<QString>& sourceAppName,
        qint64 inlineThreshold, const QList<QStringList>& itemTypeStrings, bool autoAssignCredentials,
        const QDateTime& now);

    /// SHA-256 over a kind tag and the kind's content, as 64 lower-case hex digits.
    static QString computeChecksum(ClipboardItemKind kind, const std::optional<QString>& plainText,
                                   const QList<QUrl>& fileURLs, const std::optional<QByteArray>& imageData,
                                   const QList<StoredPasteboardItem>& storedItems);

    /// Whether a text reads as source code rather than prose.
    static bool looksLikeCode(QStringView text);

    /// Orientation-corrected PNG thumbnail whose longest side is at most `maxPixelSize`,
    /// decoded straight at that size; none for anything that is not a decodable image or
    /// whose header announces more than ImageDecoder::thumbnailPixelCap() for its format.
    static std::optional<ImageThumbnail> makeThumbnailAndSize(const QByteArray& bytes, int maxPixelSize);

    /// The text as an http(s) URL with a host, when it is exactly one and nothing else.
    static std::optional<QUrl> detectSingleWebURL(QStringView text);

    static bool isImageUTI(const QString& type);

    /// Compact JSON array of the paths with every slash written as "\/".
    static QString encodeFilePathsJSON(const QStringList& paths);

    /// The file-system path of a file URL, without a trailing slash.
    static QString filePath(const QUrl& fileURL);

    /// Texts of this many UTF-8 bytes or more are read in slices, never decoded whole, where
    /// their characters allow it (each one a character of its own, as in most scripts).
    static constexpr qint64 slicedTextBytes = 8LL * 1024 * 1024;

private:
    /// The package of a large text read in slices; none when it is not kept. `status` tells
    /// whether the bytes were not UTF-8 or need reading whole instead.
    enum class SlicedStatus { built, notUtf8, readWhole };
    static std::optional<ExtractedClipboardPackage> buildSlicedText(const PasteboardReading& reading,
                                                                    const QByteArray& utf8, qint64 inlineThreshold,
                                                                    bool autoAssignCredentials, const QDateTime& now,
                                                                    SlicedStatus& status);
    /// Keeps the payload's form in the row or as blob data and sets the byte count; false
    /// when it cannot be made.
    static bool finishPayload(StreamedBytes form, qint64 totalRawBytes, qint64 inlineThreshold,
                              ClipboardItemRecord& record, ExtractedClipboardPackage& package);
    static void finishRecord(ClipboardItemRecord& record, const std::optional<ImageThumbnail>& thumbnail,
                             const std::optional<QString>& sourceBundleID, const std::optional<QString>& sourceAppName,
                             const QDateTime& now);
    static std::optional<ExtractedClipboardPackage> assemble(
        const QList<StoredPasteboardItem>& storedItems, qint64 totalRawBytes, const QList<QUrl>& fileURLs,
        std::optional<QString> plainText, const std::optional<QByteArray>& plainTextUtf8,
        const std::optional<QByteArray>& imageData, const std::optional<QString>& sourceBundleID,
        const std::optional<QString>& sourceAppName, qint64 inlineThreshold, const QList<QStringList>& itemTypeStrings,
        bool autoAssignCredentials, const QDateTime& now);
};

}  // namespace tessarine
