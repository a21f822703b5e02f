#include "app/views/panel/ScopeFilterBar.h"

#include "app/coordinator/AppStore.h"
#include "app/views/theme/Appearance.h"
#include "app/views/panel/NewPinboardPopover.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "core/models/ColorParser.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

namespace tessarine {

namespace {

const QString kAllHistoryAccent = QStringLiteral("#546BFA");
constexpr int kScopeSpacing = 6;
// How far in from a cut edge of the scope row the pills fade.
constexpr qreal kScopeFadeWidth = 28;
const QString kPinnedAccent = QStringLiteral("#FF9F0A");

/// A row that scrolls sideways without scroll bars; the wheel scrolls it too.
class HorizontalStrip final : public QScrollArea {
public:
    explicit HorizontalStrip(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return {0, widget() ? widget()->sizeHint().height() : 0}; }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
        event->accept();
    }
};

QWidget* transparentRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setAutoFillBackground(false);
    return row;
}

}  // namespace

ScopeFilterBar::ScopeFilterBar(AppStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(&store),
      m_scopeScroll(new HorizontalStrip(this)),
      m_scopeRow(transparentRow(this)),
      m_scopeLayout(new QHBoxLayout(m_scopeRow)),
      m_kindScroll(new HorizontalStrip(this)),
      m_separator(new QWidget(this)),
      m_addButton(new PaintedButton(this)),
      m_scopeFade(new QGraphicsOpacityEffect(m_scopeScroll->viewport())),
      m_popover(new NewPinboardPopover(this))
{
    m_scopeLayout->setContentsMargins(0, 0, 0, 0);
    m_scopeLayout->setSpacing(kScopeSpacing);
    m_scopeLayout->addStretch(1);
    m_scopeScroll->setWidget(m_scopeRow);
    m_scopeRow->setAutoFillBackground(false);
    // The pills take no more room than they need and give way when the bar is short;
    // the add button after them stays in sight either way.
    m_scopeScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A row cut short fades out at the cut edge, which tells that it scrolls.
    m_scopeFade->setEnabled(false);
    m_scopeScroll->viewport()->setGraphicsEffect(m_scopeFade);
    QScrollBar* scroller = m_scopeScroll->horizontalScrollBar();
    connect(scroller, &QScrollBar::valueChanged, this, &ScopeFilterBar::updateScopeFade);
    connect(scroller, &QScrollBar::rangeChanged, this, &ScopeFilterBar::updateScopeFade);

    auto* kindRow = transparentRow(this);
    auto* kindLayout = new QHBoxLayout(kindRow);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->setSpacing(4);
    m_chipKinds << std::nullopt;
    for (const ClipboardItemKind kind : allClipboardItemKinds) {
        if (kind != ClipboardItemKind::other)
            m_chipKinds << kind;
    }
    for (const std::optional<ClipboardItemKind>& kind : std::as_const(m_chipKinds)) {
        auto* chip = new PaintedButton(kindRow);
        kindLayout->addWidget(chip, 0, Qt::AlignVCenter);
        m_kindChips << chip;
        connect(chip, &QAbstractButton::clicked, this, [this, kind] {
            if (!m_store)
                return;
            // The selected chip clears the filter; the all-kinds chip always does.
            const bool selected = m_store->selectedKindFilter() == kind;
            const QScopedValueRollback animated(m_clickTransition, true);
            m_store->setSelectedKindFilter(selected ? std::nullopt : kind);
        });
    }
    m_kindScroll->setWidget(kindRow);
    kindRow->setAutoFillBackground(false);
    // The kind chips keep their place; the scope pills take what is left and scroll.
    m_kindScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_separator->setFixedSize(1, 16);
    m_separator->setAutoFillBackground(true);

    auto* scopes = new QHBoxLayout;
    scopes->setSpacing(kScopeSpacing);
    scopes->addWidget(m_scopeScroll, 0, Qt::AlignVCenter);
    scopes->addWidget(m_addButton, 0, Qt::AlignVCenter);
    scopes->addStretch(1);
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(14, 8, 14, 8);
    bar->setSpacing(10);
    bar->addLayout(scopes, 1);
    bar->addWidget(m_separator, 0, Qt::AlignVCenter);
    bar->addWidget(m_kindScroll, 0, Qt::AlignVCenter);

    m_addButton->setToolTip(QStringLiteral("新建自定义钉板"));
    connect(m_addButton, &QAbstractButton::clicked, this, &ScopeFilterBar::openPopover);
    connect(m_popover, &NewPinboardPopover::createRequested, this, [this](const QString& name, const QString& hex) {
        if (!m_store)
            return;
        // The pill of the pinboard comes once the history has it, last: the row shows it then.
        m_revealNewPill = true;
        m_store->createPinboard(name, hex);
    });

    connect(&store, &AppStore::pinboardsChanged, this, &ScopeFilterBar::rebuildScopePills);
    connect(&store, &AppStore::activeScopeChanged, this, &ScopeFilterBar::refresh);
    connect(&store, &AppStore::selectedKindFilterChanged, this, &ScopeFilterBar::refresh);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &ScopeFilterBar::refresh);
    rebuildScopePills();
}

QColor ScopeFilterBar::activePillFill(const QColor& accent, ColorScheme scheme)
{
    return VeskTheme::withOpacity(accent, scheme == ColorScheme::dark ? 0.22 : 0.14);
}

QColor ScopeFilterBar::activePillTitleColor(const QColor& accent, ColorScheme scheme)
{
    // A light pinboard colour (the pinned scope's orange, a pale blue) on its own tint is
    // unreadable in the light appearance: the title takes a darker shade of it.
    const QColor behind = VeskTheme::composite(activePillFill(accent, scheme), VeskTheme::panelBackdropColor(scheme));
    return VeskTheme::legibleOn(accent, behind);
}

QColor ScopeFilterBar::accentFromHex(const QString& hex)
{
    if (const std::optional<ParsedColor> parsed = ColorParser::parse(hex))
        return parsed->qColor();
    return VeskTheme::brandIndigo();
}

bool ScopeFilterBar::isAddingPinboard() const
{
    return m_popover->isVisible();
}

ColorScheme ScopeFilterBar::scheme() const
{
    return Appearance::shared().colorScheme();
}

void ScopeFilterBar::openPopover()
{
    m_popover->applyAppearance(scheme());
    m_popover->openBelow(m_addButton);
}

void ScopeFilterBar::rebuildScopePills()
{
    if (!m_store)
        return;
    for (PaintedButton* pill : std::as_const(m_scopePills)) {
        m_scopeLayout->removeWidget(pill);
        pill->hide();
        // A pill may be the sender of the signal that got us here.
        pill->deleteLater();
    }
    m_scopePills.clear();
    m_scopeTargets.clear();
    m_scopeAccents.clear();
    m_listedPinboards = m_store->pinboards();

    auto addPill = [this](const ActiveScopeFilter& target, const QString& accent) {
        auto* pill = new PaintedButton(m_scopeRow);
        m_scopeLayout->insertWidget(int(m_scopePills.size()), pill, 0, Qt::AlignVCenter);
        // A child added to a bar already on screen is not shown by itself.
        pill->show();
        m_scopePills << pill;
        m_scopeTargets << target;
        m_scopeAccents << accent;
        connect(pill, &QAbstractButton::clicked, this, [this, target] {
            const QScopedValueRollback animated(m_clickTransition, true);
            if (m_store)
                m_store->setActiveScope(target);
        });
        return pill;
    };
    addPill(ActiveScopeFilter::allHistory(), kAllHistoryAccent);
    addPill(ActiveScopeFilter::pinnedOnly(), kPinnedAccent);
    for (int i = 0; i < m_listedPinboards.size(); ++i) {
        const PinboardRecord& pinboard = m_listedPinboards.at(i);
        PaintedButton* pill = addPill(ActiveScopeFilter::pinboard(pinboard.id), pinboard.colorHex);
        const int pillIndex = int(m_scopePills.size()) - 1;
        pill->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pill, &QWidget::customContextMenuRequested, this, [this, pill, pillIndex](const QPoint& at) {
            if (QMenu* menu = pinboardMenu(pillIndex))
                menu->popup(pill->mapToGlobal(at));
        });
    }
    // The strip is as wide as its pills where the bar has room.
    m_scopeScroll->updateGeometry();
    refresh();
    if (std::exchange(m_revealNewPill, false)) {
        // Laid out first, so that the row knows where the new pill is.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_scopeScroll->ensureWidgetVisible(m_scopePills.last(), 0, 0);
    }
    Q_EMIT scopePillsRebuilt();
}

void ScopeFilterBar::updateScopeFade()
{
    const QScrollBar* scroller = m_scopeScroll->horizontalScrollBar();
    const bool cutBefore = scroller->value() > scroller->minimum();
    const bool cutAfter = scroller->value() < scroller->maximum();
    const qreal width = m_scopeScroll->viewport()->width();
    if ((!cutBefore && !cutAfter) || width <= 0) {
        m_scopeFade->setEnabled(false);
        return;
    }
    const qreal fade = std::min(0.45, kScopeFadeWidth / width);
    QLinearGradient mask(0, 0, width, 0);
    mask.setColorAt(0, cutBefore ? QColor(Qt::transparent) : QColor(Qt::black));
    mask.setColorAt(fade, Qt::black);
    mask.setColorAt(1 - fade, Qt::black);
    mask.setColorAt(1, cutAfter ? QColor(Qt::transparent) : QColor(Qt::black));
    m_scopeFade->setOpacityMask(mask);
    m_scopeFade->setEnabled(true);
}

bool ScopeFilterBar::fadesScopeEdge(Qt::Edge edge) const
{
    if (!m_scopeFade->isEnabled())
        return false;
    const QScrollBar* scroller = m_scopeScroll->horizontalScrollBar();
    return edge == Qt::LeftEdge ? scroller->value() > scroller->minimum() : scroller->value() < scroller->maximum();
}

QMenu* ScopeFilterBar::pinboardMenu(int pillIndex)
{
    const int pinboardIndex = pillIndex - 2;
    if (pinboardIndex < 0 || pinboardIndex >= m_listedPinboards.size())
        return nullptr;
    const PinboardRecord pinboard = m_listedPinboards.at(pinboardIndex);
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->setPalette(VeskTheme::controlPalette(scheme()));
    QAction* remove = m_menu->addAction(SymbolGlyphs::icon("trash"_sym, VeskTheme::systemRed(scheme()), 16),
                                        QStringLiteral("删除钉板「%1」").arg(pinboard.name));
    connect(remove, &QAction::triggered, this, [this, pinboard] {
        if (m_store)
            m_store->deletePinboard(pinboard);
    });
    return m_menu;
}

void ScopeFilterBar::refresh()
{
    if (!m_store)
        return;
    const ColorScheme colours = scheme();
    const bool dark = colours == ColorScheme::dark;
    const ActiveScopeFilter& scope = m_store->activeScope();
    // A click eases the highlight over; other changes (appearance, shortcuts) show at once.
    const int transitionMs = m_clickTransition ? kClickTransitionMs : 0;

    for (int i = 0; i < m_scopePills.size(); ++i) {
        const bool active = scope == m_scopeTargets.at(i);
        const QColor accent = accentFromHex(m_scopeAccents.at(i));
        ButtonFace face;
        if (i == 0) {
            face.title = QStringLiteral("全部");
            face.symbol = "sparkles"_sym;
        } else if (i == 1) {
            face.title = QStringLiteral("已固定");
            face.symbol = "pin.fill"_sym;
        } else {
            const PinboardRecord& pinboard = m_listedPinboards.at(i - 2);
            face.title = pinboard.name;
            if (pinboard.id == PinboardRecord::credentialsPinboardID)
                face.symbol = "key.fill"_sym;
            else
                face.dotDiameter = 7;
        }
        face.symbolPoints = 10.5;
        face.symbolColor = active ? accent : VeskTheme::withOpacity(accent, 0.88);
        face.dotColor = accent;
        face.titleFont = VeskTheme::systemFont(12, active ? QFont::DemiBold : QFont::Medium);
        face.spacing = 5;
        face.padding = QMarginsF(10, 4.5, 10, 4.5);
        face.shape = ButtonFace::Shape::capsule;
        face.fill = active ? activePillFill(accent, colours)
                           : VeskTheme::withOpacity(VeskTheme::elevatedControlFill(colours), 0.65);
        face.border = active ? VeskTheme::withOpacity(accent, 0.55) : VeskTheme::hairlineColor(colours);
        face.foreground = active ? activePillTitleColor(accent, colours)
                                 : VeskTheme::withOpacity(VeskTheme::primaryLabel(colours), 0.86);
        m_scopePills.at(i)->setFace(face, transitionMs);
    }

    ButtonFace add;
    add.symbol = "plus"_sym;
    add.symbolPoints = 11;
    add.padding = QMarginsF(8, 5, 8, 5);
    add.shape = ButtonFace::Shape::capsule;
    add.fill = VeskTheme::subtleFill(colours);
    add.border = VeskTheme::hairlineColor(colours);
    add.foreground = VeskTheme::secondaryLabel(colours);
    m_addButton->setFace(add);

    const std::optional<ClipboardItemKind> filter = m_store->selectedKindFilter();
    for (int i = 0; i < m_kindChips.size(); ++i) {
        const std::optional<ClipboardItemKind> kind = m_chipKinds.at(i);
        const bool selected = filter == kind;
        const QColor accent = kind ? VeskTheme::accentColor(*kind, colours) : VeskTheme::brandIndigo();
        ButtonFace face;
        if (kind) {
            face.symbol = VeskTheme::symbolName(*kind);
            face.symbolPoints = 9.5;
            face.symbolColor = selected ? accent : VeskTheme::withOpacity(accent, 0.8);
        }
        face.title = kind ? displayName(*kind) : QStringLiteral("全类型");
        face.titleFont = VeskTheme::systemFont(11.5, selected ? QFont::DemiBold : QFont::Medium);
        face.spacing = 4;
        face.padding = QMarginsF(8, 4, 8, 4);
        face.cornerRadius = 7;
        face.fill = selected ? VeskTheme::withOpacity(accent, dark ? 0.22 : 0.13) : QColor(Qt::transparent);
        face.border = selected ? VeskTheme::withOpacity(accent, 0.45) : QColor(Qt::transparent);
        face.foreground = selected ? accent : VeskTheme::secondaryLabel(colours);
        m_kindChips.at(i)->setFace(face, transitionMs);
    }

    QPalette separator = m_separator->palette();
    separator.setColor(QPalette::Window, VeskTheme::hairlineColor(colours));
    m_separator->setPalette(separator);
    m_popover->applyAppearance(colours);
}

}  // namespace tessarine
