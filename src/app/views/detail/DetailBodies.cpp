#include "app/views/detail/DetailBodies.h"

#include "app/coordinator/AppStore.h"
#include "app/views/history/DesktopFileIcons.h"
#include "app/views/detail/FileManagerReveal.h"
#include "app/views/detail/Hairline.h"
#include "app/views/detail/DetailCard.h"
#include "app/views/detail/SelectableText.h"
#include "app/views/detail/ShadowedColumn.h"
#include "app/views/detail/SymbolLabel.h"
#include "app/views/detail/ThumbnailPreview.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskChrome.h"
#include "core/models/ColorParser.h"
#include "core/models/UnicodeText.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace tessarine::DetailBodies {

namespace {

using namespace ListLayoutStyle;

QWidget* scrolling(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("inspectorScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The wheel scrolls it; the keyboard belongs to the search field, and Tab goes to
    // the controls inside, never to the page itself, which shows no focus.
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 1px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 0.45); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    area->setWidget(content);
    // The scroll area fills what it holds with the window colour; the canvas shows through instead.
    content->setAutoFillBackground(false);
    return area;
}

QVBoxLayout* column(QWidget* content, int spacing)
{
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(spacing);
    return layout;
}

QPushButton* smallButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFont(font(11));
    button->setAutoDefault(false);
    // Tab reaches it (the style draws its focus frame); a click leaves the keyboard
    // in the panel's search field.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget* imageBody(const ClipboardItemRecord& item, Context& context, QWidget* parent)
{
    auto* content = new ShadowedColumn;
    QVBoxLayout* layout = column(content, 14);
    const QImage thumbnail = context.thumbnails.image(item.id);
    if (!thumbnail.isNull()) {
        auto* card = new DetailCard({12, {}, true, 0.25, 0.05, 8, 3}, content);
        card->setObjectName(QStringLiteral("inspectorPreviewCard"));
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(12, 12, 12, 12);
        inside->addWidget(new ThumbnailPreview(thumbnail, card));
        layout->addWidget(card);
    }
    if (item.ocrText && !item.ocrText->isEmpty()) {
        const QString text = *item.ocrText;
        auto* headerRow = new QHBoxLayout;
        headerRow->setContentsMargins(0, 0, 0, 0);
        auto* caption = new SymbolLabel("text.viewfinder"_sym, QStringLiteral("OCR 识别文字（支持直接选中复制）"),
                                        font(11.5, QFont::DemiBold), VeskTheme::brandIndigo(), content);
        caption->setObjectName(QStringLiteral("inspectorOcrCaption"));
        headerRow->addWidget(caption, 1);
        QPushButton* copy = smallButton(QStringLiteral("仅复制图中文字"), content);
        copy->setObjectName(QStringLiteral("inspectorCopyOcrText"));
        QPointer<AppStore> store(&context.store);
        QObject::connect(copy, &QPushButton::clicked, copy, [store, text] {
            if (store)
                store->copyTextToClipboard(text, ocrCopiedToast);
        });
        headerRow->addWidget(copy);
        auto* panel = new QVBoxLayout;
        panel->setSpacing(8);
        panel->addLayout(headerRow);
        auto* card = new DetailCard({10, {}, true}, content);
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(12, 12, 12, 12);
        auto* body = new SelectableText(text, font(12.5), VeskTheme::primaryLabel(context.scheme), 3, card);
        body->setObjectName(QStringLiteral("inspectorOcrText"));
        inside->addWidget(body);
        panel->addWidget(card);
        layout->addLayout(panel);
    }
    layout->addStretch(1);
    return scrolling(content, parent);
}

QWidget* colorBody(const ClipboardItemRecord& item, Context& context, QWidget* parent)
{
    auto* content = new ShadowedColumn(parent);
    content->setObjectName(QStringLiteral("inspectorColorBody"));
    QVBoxLayout* layout = column(content, 16);
    const QString text = item.colorHex && !item.colorHex->isEmpty() ? *item.colorHex : item.textPreview;
    const std::optional<ParsedColor> parsed = ColorParser::parse(text);
    const QColor colour = parsed ? parsed->qColor() : VeskTheme::systemBlue(context.scheme);
    // The colour itself with a light edge and a glow of its own colour.
    DetailCard::Look look;
    look.radius = 16;
    look.fill = [colour](ColorScheme) { return colour; };
    look.edgeColour = VeskTheme::withOpacity(Qt::white, 0.28);
    look.edgeWidth = 1.5;
    look.shadowColour = colour;
    look.shadowDark = look.shadowLight = 0.32;
    look.shadowBlur = 12;
    look.shadowY = 5;
    auto* swatch = new DetailCard(look, content);
    swatch->setObjectName(QStringLiteral("inspectorSwatch"));
    swatch->setFixedHeight(156);
    layout->addWidget(swatch);
    if (parsed) {
        auto* cards = new QHBoxLayout;
        cards->setSpacing(12);
        cards->addWidget(colorValueCard(QStringLiteral("HEX"), parsed->hex, context.scheme, content), 1);
        cards->addWidget(colorValueCard(QStringLiteral("CSS RGB"), parsed->rgbCSS(), context.scheme, content), 1);
        layout->addLayout(cards);
    }
    layout->addStretch(1);
    return content;
}

QWidget* fileBody(const ClipboardItemRecord& item, Context& context, QWidget* parent)
{
    auto* content = new ShadowedColumn;
    QVBoxLayout* layout = column(content, 9);
    QPointer<FileManagerReveal> reveal(&context.reveal);
    for (const QString& path : item.filePaths()) {
        auto* card = new DetailCard({10, {}, true}, content);
        card->setObjectName(QStringLiteral("inspectorFileCard"));
        card->setProperty("filePath", path);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(11, 11, 11, 11);
        row->setSpacing(10);
        auto* icon = new QLabel(card);
        icon->setObjectName(QStringLiteral("inspectorFileIcon"));
        icon->setFixedSize(30, 30);
        icon->setPixmap(DesktopFileIcons::iconForPath(path).pixmap(30, 30));
        row->addWidget(icon);
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        auto* name =
            new QLabel(UnicodeText::withVisibleDirectionalControls(QUrl::fromLocalFile(path).fileName()), card);
        name->setObjectName(QStringLiteral("inspectorFileName"));
        name->setFont(font(13, QFont::DemiBold));
        names->addWidget(name);
        auto* full =
            new SelectableText(UnicodeText::withVisibleDirectionalControls(path), font(11, QFont::Normal, true),
                               VeskTheme::secondaryLabel(context.scheme), 0, card);
        full->setObjectName(QStringLiteral("inspectorFilePath"));
        full->setSingleLine(true);
        names->addWidget(full);
        row->addLayout(names, 1);
        QPushButton* show = smallButton(QStringLiteral("在文件管理器中显示"), card);
        show->setObjectName(QStringLiteral("inspectorRevealFile"));
        QObject::connect(show, &QPushButton::clicked, show, [reveal, path] {
            if (reveal)
                reveal->reveal(path);
        });
        row->addWidget(show);
        layout->addWidget(card);
    }
    layout->addStretch(1);
    return scrolling(content, parent);
}

QWidget* linkBody(const ClipboardItemRecord& item, Context& context, QWidget* parent)
{
    auto* content = new ShadowedColumn;
    QVBoxLayout* layout = column(content, 12);
    // Parsed as the capture parsed it, so every address recorded as a link shows as one.
    const QUrl url = item.urlString ? QUrl(*item.urlString, QUrl::TolerantMode) : QUrl();
    if (item.urlString && url.isValid() && !url.isEmpty()) {
        auto* card = new DetailCard({12, {}, true}, content);
        card->setObjectName(QStringLiteral("inspectorLinkCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(13, 13, 13, 13);
        row->setSpacing(10);
        const QColor accent = VeskTheme::accentColor(ClipboardItemKind::link, context.scheme);
        auto* badge = new QLabel(card);
        badge->setFixedSize(34, 34);
        QPixmap circle(68, 68);
        circle.setDevicePixelRatio(2);
        circle.fill(Qt::transparent);
        {
            QPainter painter(&circle);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(VeskTheme::withOpacity(accent, 0.15));
            painter.drawEllipse(QRectF(0, 0, 34, 34));
            SymbolGlyphs::paint(painter, QRectF(8, 8, 18, 18), "safari.fill"_sym, accent);
        }
        badge->setPixmap(circle);
        row->addWidget(badge);
        auto* address = new SelectableText(*item.urlString, font(13, QFont::Medium),
                                           VeskTheme::primaryLabel(context.scheme), 0, card);
        address->setObjectName(QStringLiteral("inspectorLinkURL"));
        row->addWidget(address, 1);
        QPushButton* open = smallButton(QStringLiteral("在浏览器打开"), card);
        open->setObjectName(QStringLiteral("inspectorOpenLink"));
        // Only web addresses go to the default handler; any other scheme in a stored
        // link would start whatever program claims it.
        const QString scheme = url.scheme().toLower();
        const bool isWebAddress = scheme == QLatin1String("http") || scheme == QLatin1String("https");
        open->setEnabled(isWebAddress);
        QObject::connect(open, &QPushButton::clicked, open, [url, isWebAddress] {
            if (isWebAddress)
                QDesktopServices::openUrl(url);
        });
        row->addWidget(open);
        layout->addWidget(card);
    }
    if (!item.urlString || item.textPreview != *item.urlString) {
        auto* card = new DetailCard({12, {}, false}, content);
        card->setObjectName(QStringLiteral("inspectorLinkPreviewCard"));
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(14, 14, 14, 14);
        auto* text = new SelectableText(UnicodeText::withVisibleDirectionalControls(item.textPreview), font(13),
                                        VeskTheme::primaryLabel(context.scheme), 0, card);
        text->setObjectName(QStringLiteral("inspectorText"));
        inside->addWidget(text);
        layout->addWidget(card);
    }
    layout->addStretch(1);
    return scrolling(content, parent);
}

QWidget* textBody(const ClipboardItemRecord& item, Context& context, QWidget* parent)
{
    auto* content = new ShadowedColumn;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* card = new DetailCard({12, {}, true, 0.2, 0.035, 6, 2}, content);
    card->setObjectName(QStringLiteral("inspectorTextCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const bool code = item.kind == ClipboardItemKind::code;
    if (code) {
        auto* header = new DetailCard({12, [](ColorScheme s) { return VeskTheme::subtleFill(s); }, false}, card);
        header->setObjectName(QStringLiteral("inspectorCodeHeader"));
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(14, 8, 14, 8);
        row->addWidget(new SymbolLabel("chevron.left.forwardslash.chevron.right"_sym, QStringLiteral("等宽代码视图"),
                                       font(11, QFont::DemiBold),
                                       VeskTheme::accentColor(ClipboardItemKind::code, context.scheme), header),
                       1);
        auto* lines = new QLabel(QStringLiteral("%1 行").arg(item.lineCount), header);
        lines->setObjectName(QStringLiteral("inspectorCodeLines"));
        lines->setFont(font(10.5, QFont::Normal, true));
        QPalette palette = lines->palette();
        palette.setColor(QPalette::WindowText, VeskTheme::secondaryLabel(context.scheme));
        lines->setPalette(palette);
        row->addWidget(lines);
        layout->addWidget(header);
        layout->addWidget(new Hairline(Qt::Horizontal, card));
    }
    auto* textHolder = new QWidget(card);
    auto* inside = new QVBoxLayout(textHolder);
    inside->setContentsMargins(15, 15, 15, 15);
    auto* text = new SelectableText(UnicodeText::withVisibleDirectionalControls(item.textPreview),
                                    code ? font(12.5, QFont::Normal, true) : font(13.5),
                                    VeskTheme::primaryLabel(context.scheme), code ? 3 : 4, textHolder);
    text->setObjectName(QStringLiteral("inspectorText"));
    inside->addWidget(text);
    layout->addWidget(textHolder);
    outer->addWidget(card);
    outer->addStretch(1);
    return scrolling(content, parent);
}

}  // namespace

QWidget* inspectorBody(const ClipboardItemRecord& item, Context& context, QWidget* parent)
{
    switch (item.kind) {
    case ClipboardItemKind::image:
        return imageBody(item, context, parent);
    case ClipboardItemKind::color:
        return colorBody(item, context, parent);
    case ClipboardItemKind::file:
        return fileBody(item, context, parent);
    case ClipboardItemKind::link:
        return linkBody(item, context, parent);
    case ClipboardItemKind::text:
    case ClipboardItemKind::code:
    case ClipboardItemKind::other:
        break;
    }
    return textBody(item, context, parent);
}

QWidget* colorValueCard(const QString& label, const QString& value, ColorScheme scheme, QWidget* parent)
{
    auto* card = new DetailCard({10, {}, true}, parent);
    card->setObjectName(QStringLiteral("colorValueCard"));
    card->setProperty("label", label);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    auto* caption = new QLabel(label, card);
    caption->setFont(font(10, QFont::DemiBold));
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, VeskTheme::secondaryLabel(scheme));
    caption->setPalette(palette);
    layout->addWidget(caption);
    auto* text = new SelectableText(value, font(13, QFont::DemiBold, true), VeskTheme::primaryLabel(scheme), 0, card);
    text->setObjectName(QStringLiteral("colorValue"));
    text->setSingleLine(true);
    layout->addWidget(text);
    return card;
}

}  // namespace tessarine::DetailBodies
