#pragma once

#include "core/models/ClipboardModels.h"

#include <QByteArray>

namespace tessarine {

/// The stored form of a payload, bplist00: {"items": [{"representations": {type: data}}],
/// "fileURLStrings": [...], "plainTextFallback": text (only when present)}.
/// Throws StorageError for a type identifier holding a NUL character.
QByteArray encodePayloadPropertyList(const StoredPasteboardPayload& payload);

/// The same form, for a payload whose plain text is ASCII without NUL and given as its
/// bytes (`payload.plainTextFallback` must be absent): the caller need not hold the text
/// itself. Throws std::invalid_argument for bytes that are not such ASCII.
QByteArray encodePayloadPropertyList(const StoredPasteboardPayload& payload, const QByteArray& asciiPlainTextFallback);

/// Reads the bplist00 form; unknown keys are ignored. Throws DecodingError for bytes that
/// are no property list, are malformed, lack a required key or would expand past
/// StoredPasteboardPayload::maxDecodedBytes.
StoredPasteboardPayload decodePayloadPropertyList(const QByteArray& bytes);

} // namespace tessarine
