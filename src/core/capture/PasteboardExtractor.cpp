#include "core/capture/PasteboardExtractor.h"

#include "core/Logging.h"
#include "core/capture/CaptureText.h"
#include "core/capture/CredentialDetector.h"
#include "core/capture/ImageDecoder.h"
#include "core/capture/ImageFileReader.h"
#include "core/capture/PasteboardFilter.h"
#include "core/models/ColorParser.h"
#include "core/models/UnicodeText.h"
#include "core/platform/Pasteboard.h"
#include "core/platform/Workspace.h"
#include "core/storage/PayloadPropertyList.h"
#include "core/storage/StorageError.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>
#include <QStringDecoder>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <exception>

namespace tessarine {

namespace {

const QStringList& imageFileExtensions()
{
    static const QStringList extensions{
        QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
        QStringLiteral("heic"), QStringLiteral("gif"), QStringLiteral("tiff"), QStringLiteral("bmp"),
    };
    return extensions;
}

const QString& dynamicTypePrefix()
{
    static const QString prefix = QStringLiteral("dyn.");
    return prefix;
}

void addLengthPrefixed(QCryptographicHash& hash, QByteArrayView bytes)
{
    const quint64 length = qToBigEndian(quint64(bytes.size()));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&length), sizeof length));
    hash.addData(bytes);
}

QString kindTag(ClipboardItemKind kind)
{
    return rawValue(kind);
}

// The kinds whose checksum is that of their text.
bool isTextKind(ClipboardItemKind kind)
{
    return kind == ClipboardItemKind::text || kind == ClipboardItemKind::code || kind == ClipboardItemKind::link
        || kind == ClipboardItemKind::color;
}

// The checksum of a text kind from the text's UTF-8 bytes.
QString checksumOfText(ClipboardItemKind kind, const QByteArray& utf8)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(kindTag(kind).toUtf8());
    hash.addData(utf8);
    return QString::fromLatin1(hash.result().toHex());
}

// A file URL from the clipboard's text, standardised; none for anything else.
std::optional<QUrl> parseFileURL(const QByteArray& bytes)
{
    const auto text = CaptureText::decodeUtf8(bytes);
    if (!text)
        return std::nullopt;
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url.adjusted(QUrl::NormalizePathSegments);
}

// An image too large to decode gets no thumbnail, but its header still tells its size.
std::optional<ImageThumbnail> sizeOfImageTooLargeToDecode(const QByteArray& bytes)
{
    const std::optional<ImageDecoder::Header> header = ImageDecoder::readHeader(bytes);
    if (!header || ImageDecoder::fitsPixelCap(header->size, ImageDecoder::thumbnailPixelCap(header->format)))
        return std::nullopt;
    return ImageThumbnail{QByteArray(), header->size.width(), header->size.height()};
}

}  // namespace

std::optional<ExtractedClipboardPackage> PasteboardExtractor::extract(
    const Pasteboard& pasteboard, const std::optional<RunningApplication>& frontmostApp, const BlobStore& /*blobStore*/,
    qint64 inlineThreshold, bool autoAssignCredentials, const QDateTime& now)
{
    const ReadResult result = read(pasteboard, frontmostApp);
    if (!result.reading)
        return std::nullopt;
    return build(*result.reading, inlineThreshold, autoAssignCredentials, now);
}

namespace {

// Contents a stalled or vanished owner left unread are never kept; the user hears of those
// dropped for their size or the time they took.
PasteboardExtractor::ReadResult unreadable(const Pasteboard& pasteboard)
{
    switch (pasteboard.unreadableReason()) {
    case PasteboardReadFailure::tooLarge:
        return {std::nullopt, CaptureDropReason::tooLarge};
    case PasteboardReadFailure::timedOut:
        return {std::nullopt, CaptureDropReason::tooSlow};
    case PasteboardReadFailure::other:
        break;
    }
    return {};
}

// Whether any stored representation is more than a marker about the copy.
bool carriesContent(const QList<StoredPasteboardItem>& items)
{
    for (const StoredPasteboardItem& item : items) {
        for (auto it = item.representations.cbegin(); it != item.representations.cend(); ++it) {
            const QString& type = it.key();
            if (type != PasteboardFilter::sourceType() && type != PasteboardFilter::remoteClipboardType()
                && !PasteboardFilter::concealedUTIs().contains(type)
                && !PasteboardFilter::transientUTIs().contains(type))
                return true;
        }
    }
    return false;
}

}  // namespace

PasteboardExtractor::ReadResult PasteboardExtractor::read(const Pasteboard& pasteboard,
                                                          const std::optional<RunningApplication>& frontmostApp)
{
    const int itemCount = pasteboard.itemCount();
    if (itemCount <= 0)
        return pasteboard.contentsUnreadable() ? unreadable(pasteboard) : ReadResult{};

    PasteboardReading reading;
    reading.itemTypeStrings.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i)
        reading.itemTypeStrings.append(pasteboard.types(i));

    bool hasImage = false;
    for (int i = 0; i < itemCount; ++i) {
        const QStringList& types = reading.itemTypeStrings[i];
        StoredPasteboardItem stored;
        for (const QString& type : types) {
            if (type == PasteboardFilter::sourceType())
                continue;
            if (type.startsWith(dynamicTypePrefix()) && types.size() > 1)
                continue;
            std::optional<QByteArray> bytes = pasteboard.data(i, type);
            const bool plainText = type == PasteboardType::utf8PlainText;
            // The clipboard's own string is that of the first item holding plain text.
            if (plainText && bytes && !reading.fallbackTextBytes)
                reading.fallbackTextBytes = *bytes;
            if (!bytes || bytes->isEmpty())
                continue;
            if (reading.totalRawBytes + bytes->size() > maxCapturePayloadBytes)
                return {std::nullopt, CaptureDropReason::tooLarge};
            reading.totalRawBytes += bytes->size();

            if (type == PasteboardType::fileURL)
                reading.fileURLBytes.append(*bytes);
            if (plainText)
                reading.plainTextBytes.append(*bytes);
            if (!hasImage && isImageUTI(type)) {
                reading.imageData = *bytes;
                hasImage = true;
            }
            stored.representations.insert(type, std::move(*bytes));
        }
        if (!stored.representations.isEmpty())
            reading.storedItems.append(std::move(stored));
    }
    // A stalled or vanished owner leaves some types unread: keep nothing half-read.
    if (pasteboard.contentsUnreadable())
        return unreadable(pasteboard);
    // Markers alone (a password manager clearing its copy offers an empty text and its
    // hint) are no content: nothing to keep.
    if (!carriesContent(reading.storedItems))
        return {};
    if (!reading.fallbackTextBytes)
        reading.fallbackText = pasteboard.string(PasteboardType::utf8PlainText);
    if (pasteboard.contentsUnreadable())
        return unreadable(pasteboard);

    if (frontmostApp) {
        if (!frontmostApp->bundleID.isEmpty())
            reading.sourceBundleID = frontmostApp->bundleID;
        if (!frontmostApp->localizedName.isEmpty())
            reading.sourceAppName = frontmostApp->localizedName;
    }
    return {std::move(reading), std::nullopt};
}

std::optional<ExtractedClipboardPackage> PasteboardExtractor::build(const PasteboardReading& reading,
                                                                    qint64 inlineThreshold, bool autoAssignCredentials,
                                                                    const QDateTime& now)
{
    QList<QUrl> fileURLs;
    for (const QByteArray& bytes : reading.fileURLBytes) {
        if (auto url = parseFileURL(bytes))
            fileURLs.append(*url);
    }
    std::optional<QString> plainText;
    std::optional<QByteArray> plainTextUtf8;
    // A large text of a text kind is read in slices where it can be: decoded whole it would
    // take twice its size again beside its bytes.
    const bool textKind = fileURLs.isEmpty() && !reading.imageData;
    const auto decode = [&](const QByteArray& bytes) -> std::optional<std::optional<ExtractedClipboardPackage>> {
        if (textKind && bytes.size() >= slicedTextBytes) {
            SlicedStatus status = SlicedStatus::readWhole;
            std::optional<ExtractedClipboardPackage> package =
                buildSlicedText(reading, bytes, inlineThreshold, autoAssignCredentials, now, status);
            if (status == SlicedStatus::built)
                return package;
            if (status == SlicedStatus::notUtf8)
                return std::nullopt;
        }
        if ((plainText = CaptureText::decodeUtf8(bytes)))
            plainTextUtf8 = bytes;
        return std::nullopt;
    };
    for (const QByteArray& bytes : reading.plainTextBytes) {
        if (auto built = decode(bytes))
            return *built;
        if (plainText)
            break;
    }
    if (!plainText && reading.fallbackTextBytes) {
        if (auto built = decode(*reading.fallbackTextBytes))
            return *built;
    } else if (!plainText) {
        plainText = reading.fallbackText;
    }
    return assemble(reading.storedItems, reading.totalRawBytes, fileURLs, std::move(plainText), plainTextUtf8,
                    reading.imageData, reading.sourceBundleID, reading.sourceAppName, inlineThreshold,
                    reading.itemTypeStrings, autoAssignCredentials, now);
}

namespace {

// The signs of code in a text, gathered over its pieces in one pass without copying them: a
// large text is read once, and may be read in slices. A two-character sign never spans a line
// break, and no piece but the last ends inside a line.
class CodeSigns final {
public:
    void addPiece(QStringView piece)
    {
        CaptureText::forEachLine(piece, [this](QStringView line) { addLine(line); });
    }

    /// The verdict for the whole text, trimmed, given its start (at least its first 16
    /// characters, or all of it) and its last character.
    bool looksLikeCode(QStringView start, QChar last) const
    {
        if (start.startsWith(QLatin1Char('{')) && last == QLatin1Char('}') && m_colon)
            return true;
        if (start.startsWith(QLatin1Char('[')) && last == QLatin1Char(']') && m_openBrace)
            return true;
        static const QStringList prefixes{
            QStringLiteral("import "),       QStringLiteral("package "),  QStringLiteral("func "),
            QStringLiteral("struct "),       QStringLiteral("class "),    QStringLiteral("enum "),
            QStringLiteral("protocol "),     QStringLiteral("public "),   QStringLiteral("private "),
            QStringLiteral("const "),        QStringLiteral("let "),      QStringLiteral("var "),
            QStringLiteral("def "),          QStringLiteral("async "),    QStringLiteral("export "),
            QStringLiteral("#include "),     QStringLiteral("SELECT "),   QStringLiteral("INSERT INTO "),
            QStringLiteral("CREATE TABLE "), QStringLiteral("<!DOCTYPE"), QStringLiteral("<html"),
            QStringLiteral("```"),
        };
        for (const QString& prefix : prefixes) {
            if (start.startsWith(prefix))
                return true;
        }
        if (m_lineCount <= 1)
            return false;
        int score = 0;
        if (m_openBrace && m_closeBrace)
            score += 2;
        if (m_arrow || m_colonEquals)
            score += 2;
        if (m_semicolonLines > 1)
            score += 2;
        if (m_indentedLines > 1)
            score += 1;
        return score > 2;
    }

private:
    void addLine(QStringView line)
    {
        char16_t previous = 0;
        for (const QChar c : line) {
            const char16_t unit = c.unicode();
            m_openBrace |= unit == u'{';
            m_closeBrace |= unit == u'}';
            m_colon |= unit == u':';
            m_arrow |= unit == u'>' && (previous == u'-' || previous == u'=');
            m_colonEquals |= unit == u'=' && previous == u':';
            previous = unit;
        }
        if (line.isEmpty())
            return;
        ++m_lineCount;
        qsizetype end = line.size();
        while (end > 0
               && (line[end - 1] == QLatin1Char(' ') || line[end - 1] == QLatin1Char('\t')
                   || line[end - 1].category() == QChar::Separator_Space))
            --end;
        if (end > 0 && line[end - 1] == QLatin1Char(';'))
            ++m_semicolonLines;
        if (line.startsWith(QLatin1Char('\t')) || line.startsWith(QStringLiteral("  ")))
            ++m_indentedLines;
    }

    bool m_openBrace = false;
    bool m_closeBrace = false;
    bool m_colon = false;
    bool m_arrow = false;
    bool m_colonEquals = false;
    int m_lineCount = 0;
    int m_semicolonLines = 0;
    int m_indentedLines = 0;
};

}  // namespace

namespace {

// Slices of a large text, in UTF-8 bytes: about this long, each ending after a line feed
// where one lies in its second half (no character and no CR LF pair is cut, and no line but a
// very long one), else at the next line feed or the end.
constexpr qsizetype kTextSlice = 4 * 1024 * 1024;

qsizetype sliceEnd(const QByteArray& utf8, qsizetype start)
{
    const qsizetype size = utf8.size();
    if (size - start <= kTextSlice)
        return size;
    const QByteArrayView window = QByteArrayView(utf8).sliced(start + kTextSlice / 2, kTextSlice / 2);
    if (const qsizetype lineFeed = window.lastIndexOf('\n'); lineFeed >= 0)
        return start + kTextSlice / 2 + lineFeed + 1;
    const qsizetype next = utf8.indexOf('\n', start + kTextSlice);
    return next < 0 ? size : next + 1;
}

// A slice decoded as a whole text's decoding would read it there: a byte-order mark kept.
std::optional<QString> decodeSlice(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(utf8);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

qsizetype utf8Length(QStringView text)
{
    return text.toUtf8().size();
}

// Longer than this many UTF-16 units, a text with no character of several units is longer
// than every length a detector of colours, links, credentials or secrets accepts (at most
// 8192 characters, a CR LF pair being one).
constexpr qsizetype kLongerThanDetectors = 65536;

}  // namespace

std::optional<ExtractedClipboardPackage> PasteboardExtractor::buildSlicedText(
    const PasteboardReading& reading, const QByteArray& utf8, qint64 inlineThreshold, bool autoAssignCredentials,
    const QDateTime& now, SlicedStatus& status)
{
    status = SlicedStatus::readWhole;
    // The decoder drops a leading byte-order mark, which the stored text's bytes keep.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    // CR LF becomes LF as it would in the decoded text: the same pairs, left to right.
    QByteArray normalized = utf8;
    if (normalized.contains('\r'))
        normalized.replace("\r\n", "\n");
    const qsizetype size = normalized.size();

    // Where the trimmed (display) text starts and ends, from the first slice and the last bytes.
    const qsizetype firstEnd = sliceEnd(normalized, 0);
    const std::optional<QString> first = decodeSlice(QByteArrayView(normalized).first(firstEnd));
    if (!first) {
        status = SlicedStatus::notUtf8;
        return std::nullopt;
    }
    qsizetype trimStart = 0;
    while (trimStart < first->size() && first->at(trimStart).isSpace())
        ++trimStart;
    qsizetype tailStart = std::max<qsizetype>(0, size - kLongerThanDetectors);
    while (tailStart < size && (static_cast<unsigned char>(normalized.at(tailStart)) & 0xC0) == 0x80)
        ++tailStart;
    const std::optional<QString> tail = decodeSlice(QByteArrayView(normalized).sliced(tailStart));
    if (!tail) {
        status = SlicedStatus::notUtf8;
        return std::nullopt;
    }
    qsizetype tailTrimEnd = tail->size();
    while (tailTrimEnd > 0 && tail->at(tailTrimEnd - 1).isSpace())
        --tailTrimEnd;
    if (trimStart == first->size() || tailTrimEnd == 0)
        return std::nullopt;
    const qsizetype displayStartByte = utf8Length(QStringView(*first).first(trimStart));
    const qsizetype displayEndByte = size - utf8Length(QStringView(*tail).sliced(tailTrimEnd));
    // The display text is far longer than the stand-in for it below, which then holds the
    // display text's start, white space inside it included.
    if (displayEndByte - displayStartByte < 4 * kLongerThanDetectors)
        return std::nullopt;
    const QStringView displayStart = QStringView(*first).sliced(trimStart);
    const QStringView standIn = displayStart.first(std::min(displayStart.size(), kLongerThanDetectors));
    if (standIn.size() < kLongerThanDetectors || UnicodeText::trimmed(standIn).size() < kLongerThanDetectors / 2
        || std::none_of(standIn.cbegin(), standIn.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;

    // One pass over the slices: the text must be UTF-8 and hold no character of several units.
    qint64 characterCount = 0;
    qint64 newlines = 0;
    bool endsWithNewline = false;
    CodeSigns signs;
    QString preview;
    for (qsizetype start = 0; start < size;) {
        const qsizetype end = start == 0 ? firstEnd : sliceEnd(normalized, start);
        std::optional<QString> slice =
            start == 0 ? first : decodeSlice(QByteArrayView(normalized).sliced(start, end - start));
        if (!slice) {
            status = SlicedStatus::notUtf8;
            return std::nullopt;
        }
        if (!CaptureText::hasOnlySimpleClusters(*slice))
            return std::nullopt;
        if (start == 0)
            preview = CaptureText::measure(*slice, previewLength).prefix;
        characterCount += CaptureText::measure(*slice, 0).characterCount;
        newlines += CaptureText::newlineCount(*slice);
        if (end == size && !slice->isEmpty())
            endsWithNewline = CaptureText::isNewlineCharacter(slice->back());
        if (end > displayStartByte && start < displayEndByte) {
            // The display text starts in the first slice.
            const qsizetype from = start == 0 ? trimStart : 0;
            qsizetype to = slice->size();
            if (end > displayEndByte)
                to -= decodeSlice(QByteArrayView(normalized).sliced(displayEndByte, end - displayEndByte))
                          .value_or(QString())
                          .size();
            signs.addPiece(QStringView(*slice).sliced(from, to - from));
        }
        start = end;
    }

    ClipboardItemRecord record;
    ExtractedClipboardPackage package;
    record.kind = signs.looksLikeCode(displayStart, tail->at(tailTrimEnd - 1)) ? ClipboardItemKind::code
                                                                               : ClipboardItemKind::text;
    record.checksum = checksumOfText(record.kind, normalized);
    record.textPreview = preview;
    record.characterCount = characterCount;
    record.lineCount = std::max<qint64>(1, 1 + newlines - (newlines > 0 && endsWithNewline ? 1 : 0));
    // Too long to be a colour, a link (it holds white space), a credential by its text or a
    // secret: the detectors see as much in the stand-in as in the whole.
    const std::optional<QString> standInText = standIn.toString();
    if (CredentialDetector::isCredential(standInText, reading.itemTypeStrings, reading.sourceBundleID)) {
        record.isSensitive = true;
        if (autoAssignCredentials) {
            record.pinboardID = PinboardRecord::credentialsPinboardID;
            record.isPinned = true;
        }
    } else {
        record.isSensitive = PasteboardFilter::looksLikeSensitiveSecret(*standInText);
    }

    StoredPasteboardPayload payload;
    payload.items = reading.storedItems;
    std::optional<StreamedBytes> form;
    try {
        form = streamedPayloadPropertyList(payload, normalized);
    } catch (const StorageError& error) {
        qCDebug(tessarineCapture, "A copy was not recorded: %s", error.what());
        status = SlicedStatus::built;
        return std::nullopt;
    }
    status = SlicedStatus::built;
    if (!finishPayload(std::move(*form), reading.totalRawBytes, inlineThreshold, record, package))
        return std::nullopt;
    finishRecord(record, std::nullopt, reading.sourceBundleID, reading.sourceAppName, now);
    package.record = std::move(record);
    return package;
}

bool PasteboardExtractor::buildDecodesImage(const PasteboardReading& reading)
{
    QList<QUrl> fileURLs;
    for (const QByteArray& bytes : reading.fileURLBytes) {
        if (auto url = parseFileURL(bytes))
            fileURLs.append(*url);
    }
    // As build() decides: a copied file wins over image data.
    if (!fileURLs.isEmpty())
        return fileURLs.size() == 1
            && imageFileExtensions().contains(QFileInfo(filePath(fileURLs.first())).suffix().toLower());
    if (!reading.imageData)
        return false;
    const std::optional<ImageDecoder::Header> header = ImageDecoder::readHeader(*reading.imageData);
    if (!header)
        return false;
    return ImageDecoder::fitsPixelCap(header->size, ImageDecoder::thumbnailPixelCap(header->format));
}

std::optional<ExtractedClipboardPackage> PasteboardExtractor::buildPackage(
    const QList<StoredPasteboardItem>& storedItems, qint64 totalRawBytes, const QList<QUrl>& fileURLs,
    const std::optional<QString>& plainText, const std::optional<QByteArray>& imageData,
    const std::optional<QString>& sourceBundleID, const std::optional<QString>& sourceAppName, qint64 inlineThreshold,
    const QList<QStringList>& itemTypeStrings, bool autoAssignCredentials, const QDateTime& now)
{
    return assemble(storedItems, totalRawBytes, fileURLs, plainText, std::nullopt, imageData, sourceBundleID,
                    sourceAppName, inlineThreshold, itemTypeStrings, autoAssignCredentials, now);
}

std::optional<ExtractedClipboardPackage> PasteboardExtractor::assemble(
    const QList<StoredPasteboardItem>& storedItems, qint64 totalRawBytes, const QList<QUrl>& fileURLs,
    std::optional<QString> plainText, const std::optional<QByteArray>& plainTextUtf8,
    const std::optional<QByteArray>& imageData, const std::optional<QString>& sourceBundleID,
    const std::optional<QString>& sourceAppName, qint64 inlineThreshold, const QList<QStringList>& itemTypeStrings,
    bool autoAssignCredentials, const QDateTime& now)
{
    if (storedItems.isEmpty())
        return std::nullopt;

    // The display text is a view of the normalised one: a large text is held once.
    std::optional<QString> normalizedText;
    QStringView displayText;
    // The UTF-8 form of the normalised text, when the clipboard's bytes are exactly that:
    // hashing them spares encoding the whole text again.
    std::optional<QByteArray> normalizedUtf8;
    if (plainText) {
        normalizedText = CaptureText::normalizeLineEndings(*plainText);
        displayText = QStringView(*normalizedText).trimmed();
        // The decoder drops a leading byte-order mark; such bytes are not the text's UTF-8.
        if (plainTextUtf8 && normalizedText->size() == plainText->size() && !plainTextUtf8->startsWith("\xEF\xBB\xBF"))
            normalizedUtf8 = plainTextUtf8;
    }

    ClipboardItemRecord record;
    ExtractedClipboardPackage package;
    QString previewSource;
    std::optional<ImageThumbnail> thumbnail;

    if (!fileURLs.isEmpty()) {
        record.kind = ClipboardItemKind::file;
        QStringList paths;
        for (const QUrl& url : fileURLs)
            paths.append(filePath(url));
        previewSource = paths.join(QLatin1Char('\n'));
        if (fileURLs.size() == 1 && imageFileExtensions().contains(QFileInfo(paths.first()).suffix().toLower())) {
            if (auto bytes = ImageFileReader::readRegularFile(paths.first(), maxThumbnailFileBytes))
                thumbnail = makeThumbnailAndSize(*bytes, thumbnailPixelSize);
        }
    } else if (imageData) {
        record.kind = ClipboardItemKind::image;
        thumbnail = makeThumbnailAndSize(*imageData, thumbnailPixelSize);
        if (!thumbnail)
            thumbnail = sizeOfImageTooLargeToDecode(*imageData);
        if (thumbnail) {
            previewSource = plainText && !displayText.isEmpty()
                ? displayText.toString()
                : QStringLiteral("图片 %1 × %2").arg(thumbnail->width).arg(thumbnail->height);
        } else {
            previewSource = plainText ? displayText.toString() : QStringLiteral("图片");
        }
        package.rawImageDataForOCR = *imageData;
    } else {
        previewSource = normalizedText.value_or(QString());
        if (!plainText || displayText.isEmpty()) {
            record.kind = ClipboardItemKind::other;
        } else if (auto color = ColorParser::parse(displayText)) {
            record.kind = ClipboardItemKind::color;
            record.colorHex = color->hex;
        } else if (auto url = detectSingleWebURL(displayText)) {
            record.kind = ClipboardItemKind::link;
            record.urlString = displayText.toString();
        } else if (looksLikeCode(displayText)) {
            record.kind = ClipboardItemKind::code;
        } else {
            record.kind = ClipboardItemKind::text;
        }
    }

    record.checksum = isTextKind(record.kind) && normalizedUtf8
        ? checksumOfText(record.kind, *normalizedUtf8)
        : computeChecksum(record.kind, normalizedText, fileURLs, imageData, storedItems);
    const CaptureText::Measure measure = CaptureText::measure(previewSource, previewLength);
    record.textPreview = measure.prefix;
    const bool previewIsNormalizedText = normalizedText
        && ((previewSource.constData() == normalizedText->constData() && previewSource.size() == normalizedText->size())
            || *normalizedText == previewSource);
    if (!normalizedText || previewIsNormalizedText)
        record.characterCount = measure.characterCount;
    else
        record.characterCount = CaptureText::measure(*normalizedText, 0).characterCount;
    record.lineCount = CaptureText::lineCount(previewSource);

    const bool credentialKind = record.kind == ClipboardItemKind::text || record.kind == ClipboardItemKind::code
        || record.kind == ClipboardItemKind::link;
    const bool isCredential = credentialKind && normalizedText
        && CredentialDetector::isCredential(normalizedText, itemTypeStrings, sourceBundleID);
    if (isCredential) {
        record.isSensitive = true;
        if (autoAssignCredentials) {
            record.pinboardID = PinboardRecord::credentialsPinboardID;
            record.isPinned = true;
        }
    } else {
        record.isSensitive = normalizedText && PasteboardFilter::looksLikeSensitiveSecret(*normalizedText);
    }

    StoredPasteboardPayload payload;
    payload.items = storedItems;
    // The text goes into the payload from the clipboard's own bytes, so a large text is no
    // longer held decoded while the payload is encoded.
    const bool textFromBytes = normalizedUtf8.has_value();
    if (textFromBytes) {
        displayText = {};
        previewSource.clear();
        normalizedText.reset();
        plainText.reset();
    } else {
        payload.plainTextFallback = normalizedText;
    }
    if (!fileURLs.isEmpty()) {
        QStringList paths;
        for (const QUrl& url : fileURLs) {
            paths.append(filePath(url));
            payload.fileURLStrings.append(url.toString(QUrl::FullyEncoded));
        }
        record.filePathsJSON = encodeFilePathsJSON(paths);
    }
    // A payload too large for the row is made as it is written to its file: its form holds
    // the text a second time, and holding it whole would double what the copy costs.
    std::optional<QByteArray> payloadText = textFromBytes ? normalizedUtf8 : std::nullopt;
    std::optional<StreamedBytes> form;
    try {
        form = streamedPayloadPropertyList(payload, payloadText);
        if (form->size() > inlineThreshold && payload.plainTextFallback && payload.plainTextFallback->isValidUtf16()) {
            // Its UTF-8 form is written alike and holds the text in half the memory, or less.
            payloadText = payload.plainTextFallback->toUtf8();
            payload.plainTextFallback.reset();
            normalizedText.reset();
            plainText.reset();
            previewSource.clear();
            form = streamedPayloadPropertyList(payload, payloadText);
        }
    } catch (const StorageError& error) {
        qCDebug(tessarineCapture, "A copy was not recorded: %s", error.what());
        return std::nullopt;
    }
    if (!finishPayload(std::move(*form), totalRawBytes, inlineThreshold, record, package))
        return std::nullopt;

    finishRecord(record, thumbnail, sourceBundleID, sourceAppName, now);
    package.record = std::move(record);
    return package;
}

bool PasteboardExtractor::finishPayload(StreamedBytes form, qint64 totalRawBytes, qint64 inlineThreshold,
                                        ClipboardItemRecord& record, ExtractedClipboardPackage& package)
{
    if (form.size() == 0)
        return false;
    record.byteCount = std::max<qint64>(totalRawBytes, form.size());
    if (form.size() > inlineThreshold) {
        record.externalBlobKey = record.checksum;
        package.externalBlobData = std::move(form);
        return true;
    }
    try {
        record.inlinePayload = form.toByteArray();
    } catch (const std::invalid_argument&) {
        return false;
    }
    return true;
}

void PasteboardExtractor::finishRecord(ClipboardItemRecord& record, const std::optional<ImageThumbnail>& thumbnail,
                                       const std::optional<QString>& sourceBundleID,
                                       const std::optional<QString>& sourceAppName, const QDateTime& now)
{
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (thumbnail) {
        if (!thumbnail->pngData.isEmpty())
            record.thumbnailPNG = thumbnail->pngData;
        record.imageWidth = thumbnail->width;
        record.imageHeight = thumbnail->height;
    }
    record.sourceBundleID = sourceBundleID;
    record.sourceAppName = sourceAppName;
    record.createdAt = now;
    record.lastUsedAt = now;
    record.useCount = 0;
}

QString PasteboardExtractor::computeChecksum(ClipboardItemKind kind, const std::optional<QString>& plainText,
                                             const QList<QUrl>& fileURLs, const std::optional<QByteArray>& imageData,
                                             const QList<StoredPasteboardItem>& storedItems)
{
    if (isTextKind(kind))
        return checksumOfText(kind, plainText ? plainText->toUtf8() : QByteArray());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(kindTag(kind).toUtf8());
    switch (kind) {
    case ClipboardItemKind::text:
    case ClipboardItemKind::code:
    case ClipboardItemKind::link:
    case ClipboardItemKind::color:
        break;  // answered above
    case ClipboardItemKind::image:
        if (imageData)
            hash.addData(*imageData);
        break;
    case ClipboardItemKind::file:
        // The NUL keeps "/a" + "/b" apart from "/a/b"; paths never contain one.
        for (const QUrl& url : fileURLs) {
            hash.addData(filePath(url).toUtf8());
            hash.addData(QByteArrayView("\0", 1));
        }
        break;
    case ClipboardItemKind::other:
        // Length prefixes keep type "ab" + data "c" apart from type "a" + data "bc".
        for (const StoredPasteboardItem& item : storedItems) {
            for (auto it = item.representations.cbegin(); it != item.representations.cend(); ++it) {
                addLengthPrefixed(hash, it.key().toUtf8());
                addLengthPrefixed(hash, it.value());
            }
        }
        break;
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool PasteboardExtractor::looksLikeCode(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (!CaptureText::hasAtLeastCharacters(trimmed, 12))
        return false;
    CodeSigns signs;
    signs.addPiece(trimmed);
    return signs.looksLikeCode(trimmed, trimmed.back());
}

std::optional<ImageThumbnail> PasteboardExtractor::makeThumbnailAndSize(const QByteArray& bytes, int maxPixelSize)
{
    if (bytes.isEmpty() || maxPixelSize <= 0)
        return std::nullopt;
    // The header's size decides the decode; an image that will not say is refused, and so
    // is one that would take long to decode.
    const ImageDecoder::Decoded decoded = ImageDecoder::decodeThumbnail(bytes, maxPixelSize);
    if (decoded.outcome != ImageDecoder::Outcome::decoded)
        return std::nullopt;
    const QImage& image = decoded.image;
    const QSize fullSize = decoded.announcedSize;

    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG"))
        return std::nullopt;
    return ImageThumbnail{png, std::max<qint64>(fullSize.width(), image.width()),
                          std::max<qint64>(fullSize.height(), image.height())};
}

std::optional<QUrl> PasteboardExtractor::detectSingleWebURL(QStringView text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            return std::nullopt;
    }
    // Parsed as browsers take addresses: characters such as | ^ { } ` and a bare %
    // are percent-encoded rather than refused.
    const QUrl url(text.toString(), QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool PasteboardExtractor::isImageUTI(const QString& type)
{
    return type == PasteboardType::png || type == PasteboardType::tiff || type == PasteboardType::jpeg
        || type == PasteboardType::gif || type == PasteboardType::webp || type == PasteboardType::heic;
}

QString PasteboardExtractor::encodeFilePathsJSON(const QStringList& paths)
{
    QString json;
    json += QLatin1Char('[');
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (i > 0)
            json += QLatin1Char(',');
        json += QLatin1Char('"');
        for (const QChar c : paths[i]) {
            switch (c.unicode()) {
            case '"':
                json += QStringLiteral("\\\"");
                break;
            case '\\':
                json += QStringLiteral("\\\\");
                break;
            case '/':
                json += QStringLiteral("\\/");
                break;
            case '\b':
                json += QStringLiteral("\\b");
                break;
            case '\f':
                json += QStringLiteral("\\f");
                break;
            case '\n':
                json += QStringLiteral("\\n");
                break;
            case '\r':
                json += QStringLiteral("\\r");
                break;
            case '\t':
                json += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    json += c;
            }
        }
        json += QLatin1Char('"');
    }
    json += QLatin1Char(']');
    return json;
}

QString PasteboardExtractor::filePath(const QUrl& fileURL)
{
    QString path = fileURL.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

}  // namespace tessarine
