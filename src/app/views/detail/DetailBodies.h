#pragma once

#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QString>

class QWidget;

namespace tessarine {

class AppStore;
class FileManagerReveal;
class ItemThumbnailCache;
class Pasteboard;

/// The inspector's bodies, one per kind of item.
namespace DetailBodies {

struct Context {
    AppStore& store;
    /// Takes the recognised text the inspector copies.
    Pasteboard& pasteboard;
    ItemThumbnailCache& thumbnails;
    FileManagerReveal& reveal;
    ColorScheme scheme;
};

/// The body for `item`: image, colour, files, link, or text (text, code and other).
QWidget* inspectorBody(const ClipboardItemRecord& item, Context& context, QWidget* parent);

/// A small card: a caption above a selectable monospaced value.
QWidget* colorValueCard(const QString& label, const QString& value, ColorScheme scheme, QWidget* parent);

/// The toast after "仅复制图中文字".
inline const QString ocrCopiedToast = QStringLiteral("已将图片内 OCR 文字复制到剪贴板");

}  // namespace DetailBodies

}  // namespace tessarine
