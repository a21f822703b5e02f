#pragma once

#include "core/models/ClipboardModels.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tessarine {

/// The stored form of a payload, bplist00: {"items": [{"representations": {type: data}}],
/// "fileURLStrings": [...], "plainTextFallback": text (only when present)}.
/// Throws StorageError for a type identifier holding a NUL character.
QByteArray encodePayloadPropertyList(const StoredPasteboardPayload& payload);

/// The same form, for a payload whose plain text is given as its UTF-8 bytes
/// (`payload.plainTextFallback` must be absent), so that the caller need not hold the
/// decoded text. Throws std::invalid_argument for bytes that are not UTF-8.
QByteArray encodePayloadPropertyList(const StoredPasteboardPayload& payload, const QByteArray& utf8PlainTextFallback);

/// The same form (of either call above), made only as it is read out: it shares the payload's
/// bytes and knows its size at once, so a large payload need not be held whole in memory.
/// Throws StorageError as encodePayloadPropertyList() does; bytes of the plain text that are
/// not UTF-8 throw std::invalid_argument when the form is read out.
StreamedBytes streamedPayloadPropertyList(const StoredPasteboardPayload& payload,
                                          const std::optional<QByteArray>& utf8PlainTextFallback);

/// The parts of a stored payload a reader needs; the others are checked but not copied out
/// (a large text is stored twice: as an item's representation and as the plain-text fallback).
enum class PayloadParts {
    all,
    /// The items and the file URLs, without the plain-text fallback.
    items,
    /// The plain-text fallback and the file URLs, with no items.
    plainTextFallback,
};

/// Reads the bplist00 form; unknown keys are ignored. Throws DecodingError for bytes that
/// are no property list, are malformed, lack a required key or would expand past
/// StoredPasteboardPayload::maxDecodedBytes.
StoredPasteboardPayload decodePayloadPropertyList(QByteArrayView bytes, PayloadParts parts = PayloadParts::all);

}  // namespace tessarine
