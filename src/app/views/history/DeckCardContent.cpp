#include "app/views/history/DeckCardContent.h"

#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "core/models/UnicodeText.h"

namespace tessarine {

namespace {

std::optional<QString> markerFor(const ClipboardItemRecord& item)
{
    if (item.pinboardID == PinboardRecord::credentialsPinboardID || item.isSensitive)
        return "key.fill"_sym;
    if (item.pinboardID || item.isPinned)
        return "pin.fill"_sym;
    return std::nullopt;
}

}  // namespace

DeckCardContent DeckCardContent::forItem(const ClipboardItemRecord& item, int index, const QString& relativeTime,
                                         ColorScheme scheme)
{
    DeckCardContent content;
    content.kind = item.kind;
    content.kindName = displayName(item.kind);
    content.relativeTime = relativeTime;
    content.markerSymbol = markerFor(item);
    if (index >= 0 && index < 9)
        content.shortcutBadge = ListLayoutStyle::shortcutModifier + QString::number(index + 1);
    if (item.sourceAppName && !item.sourceAppName->isEmpty())
        content.sourceAppName = item.sourceAppName;
    content.sizeText = item.kind == ClipboardItemKind::image
        ? item.formattedByteSize()
        : QString::number(item.characterCount) + QStringLiteral(" 字符");
    content.showsOCRLabel = item.ocrText.has_value();
    switch (item.kind) {
    case ClipboardItemKind::image:
        content.bodyText = UnicodeText::withVisibleDirectionalControls(item.summaryTitle());
        break;
    case ClipboardItemKind::color: {
        content.bodyText = UnicodeText::withVisibleDirectionalControls(item.colorHex.value_or(item.textPreview));
        content.swatchColor = ListLayoutStyle::itemColor(item, scheme);
        break;
    }
    default:
        // An override would otherwise show "invoice<RLO>gpj.exe" as "invoiceexe.jpg".
        content.bodyText = UnicodeText::withVisibleDirectionalControls(item.textPreview);
        break;
    }
    return content;
}

}  // namespace tessarine
