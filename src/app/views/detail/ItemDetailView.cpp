#include "app/views/detail/ItemDetailView.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/DeferredRefresh.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/detail/FileManagerReveal.h"
#include "app/views/detail/DetailBodies.h"
#include "app/views/detail/AppIconBadge.h"
#include "app/views/detail/Hairline.h"
#include "app/views/detail/DetailPillButton.h"
#include "app/views/detail/KindChip.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/SymbolGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarine {

namespace {

using namespace ListLayoutStyle;

/// The header band: the subtle fill at a further 0.45 behind it.
class InspectorHeader final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(),
                         VeskTheme::withOpacity(VeskTheme::subtleFill(Appearance::shared().colorScheme()), 0.45));
    }
};

}  // namespace

ItemDetailView::ItemDetailView(AppStore& store, Pasteboard& pasteboard, ItemThumbnailCache& thumbnails, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_pasteboard(pasteboard),
      m_thumbnails(thumbnails),
      m_deferred(new DeferredRefresh(*this, [this] { refresh(); })),
      m_reveal(new FileManagerReveal(QDBusConnection::sessionBus(), {}, this)),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("rightDetailView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The hidden panel's inspector builds nothing for each copy, only what it shows next.
    connect(&store, &AppStore::objectWillChange, m_deferred, &DeferredRefresh::request);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, m_deferred, &DeferredRefresh::request);
    connect(&thumbnails, &ItemThumbnailCache::thumbnailReady, this, [this](const QString& id) {
        if (m_showing == Showing::item && m_shownItem && m_shownItem->id == id) {
            m_built = false;
            m_deferred->request();
        }
    });
    refresh();
}

ItemDetailView::~ItemDetailView() = default;

QString ItemDetailView::sizeLine(const ClipboardItemRecord& item)
{
    return item.formattedByteSize() + QStringLiteral(" · ") + QString::number(item.characterCount)
        + QStringLiteral(" 字符 · ") + QString::number(item.lineCount) + QStringLiteral(" 行");
}

bool ItemDetailView::isRefreshPending() const
{
    return m_deferred->isPending();
}

void ItemDetailView::refresh()
{
    if (!m_store)
        return;
    Showing showing = Showing::nothing;
    std::optional<ClipboardItemRecord> item;
    if (m_store->selectedItemID() == AppStore::donationSentinelID && m_store->shouldShowDonationCard()) {
        showing = Showing::donation;
    } else if ((item = m_store->selectedItem())) {
        showing = Showing::item;
    }
    const ColorScheme scheme = Appearance::shared().colorScheme();
    if (m_built && showing == m_showing && item == m_shownItem && scheme == m_shownScheme)
        return;
    m_showing = showing;
    m_shownItem = std::move(item);
    m_shownScheme = scheme;
    rebuild();
}

void ItemDetailView::rebuild()
{
    m_built = true;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    switch (m_showing) {
    case Showing::nothing:
        break;
    case Showing::donation:
        // No dismiss action: the inspector is no popover.
        layout->addWidget(new DonationFullShowcaseView(*m_store, {}, content), 1);
        break;
    case Showing::item: {
        const ClipboardItemRecord& item = *m_shownItem;
        layout->addWidget(buildHeader(item, m_shownScheme));
        layout->addWidget(new Hairline(Qt::Horizontal, content));
        DetailBodies::Context context{*m_store, m_pasteboard, m_thumbnails, *m_reveal, m_shownScheme};
        QWidget* body = DetailBodies::inspectorBody(item, context, content);
        body->setObjectName(body->objectName().isEmpty() ? QStringLiteral("inspectorBody") : body->objectName());
        body->setProperty("inspectorBody", true);
        layout->addWidget(body, 1);
        break;
    }
    }
    m_content = content;
    m_layout->addWidget(content);
}

QWidget* ItemDetailView::buildHeader(const ClipboardItemRecord& item, ColorScheme scheme)
{
    auto* header = new InspectorHeader;
    header->setObjectName(QStringLiteral("inspectorHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 11, 16, 11);
    row->setSpacing(10);
    auto* badge = new AppIconBadge(m_store->appIcon(item.sourceBundleID), header);
    badge->setObjectName(QStringLiteral("inspectorAppIcon"));
    row->addWidget(badge);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    const QString appName =
        item.sourceAppName && !item.sourceAppName->isEmpty() ? *item.sourceAppName : QStringLiteral("系统剪贴板");
    auto* name = new QLabel(appName, header);
    name->setObjectName(QStringLiteral("inspectorAppName"));
    name->setFont(ListLayoutStyle::font(12.5, QFont::DemiBold));
    // Chinese glyphs come from a taller fallback font: a Latin name takes the same height,
    // so that the header does not shift from one item to the next.
    QLabel mixed(QStringLiteral("Ag 剪贴板"));
    mixed.setFont(name->font());
    name->setMinimumHeight(mixed.sizeHint().height());
    QPalette primary = name->palette();
    primary.setColor(QPalette::WindowText, VeskTheme::primaryLabel(scheme));
    name->setPalette(primary);
    nameRow->addWidget(name);
    auto* chip = new KindChip(displayName(item.kind), VeskTheme::accentColor(item.kind, scheme), header);
    chip->setObjectName(QStringLiteral("inspectorKindChip"));
    nameRow->addWidget(chip);
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    auto* size = new QLabel(sizeLine(item), header);
    size->setObjectName(QStringLiteral("inspectorSizeLine"));
    size->setFont(ListLayoutStyle::font(11));
    QPalette secondary = size->palette();
    secondary.setColor(QPalette::WindowText, VeskTheme::secondaryLabel(scheme));
    size->setPalette(secondary);
    texts->addWidget(size);
    row->addLayout(texts, 1);

    auto* plain = new DetailPillButton(DetailPillButton::Style::quiet, "text.badge.checkmark"_sym,
                                       QStringLiteral("纯文本粘贴"), header);
    plain->setObjectName(QStringLiteral("inspectorPastePlain"));
    plain->setToolTip(QStringLiteral("剔除所有字体、颜色与 HTML 样式后粘贴 (Shift+Enter)"));
    auto* paste = new DetailPillButton(DetailPillButton::Style::prominent, "arrow.up.doc.on.clipboard"_sym,
                                       QStringLiteral("粘贴"), header);
    paste->setObjectName(QStringLiteral("inspectorPaste"));
    // The item pasted is the one shown, whatever the selection says by then.
    QPointer<AppStore> store(m_store);
    connect(plain, &QAbstractButton::clicked, plain, [store, item] {
        if (store)
            store->pasteItem(item, true, false);
    });
    connect(paste, &QAbstractButton::clicked, paste, [store, item] {
        if (store)
            store->pasteItem(item, false, false);
    });
    row->addWidget(plain);
    row->addWidget(paste);
    return header;
}

}  // namespace tessarine
