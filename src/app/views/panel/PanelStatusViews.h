#pragma once

#include "app/views/theme/VeskTheme.h"

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace tessarine {

class AppStore;
class PaintedButton;
class SymbolView;

/// At most one banner between the filter bar and the content: pasteboard access
/// denied, pasteboard access asked every time, or direct paste unavailable. Collapses
/// when none applies. Main thread.
class PermissionBannerView final : public QWidget {
    Q_OBJECT
public:
    enum class Banner { none, pasteboardDenied, pasteboardAskEveryTime, accessibility };

    explicit PermissionBannerView(AppStore& store, QWidget* parent = nullptr);

    /// The banner the coordinator's state calls for now, first match wins.
    Banner banner() const { return m_banner; }
    SymbolView* symbolView() const { return m_symbol; }
    QLabel* messageLabel() const { return m_message; }
    PaintedButton* actionButton() const { return m_action; }
    PaintedButton* dismissButton() const { return m_dismiss; }
    bool dismissedAccessibilityHint() const { return m_dismissedAccessibilityHint; }
    /// Whether the dismissed banner is still fading and closing its space.
    bool isDismissing() const { return m_dismissal.state() == QAbstractAnimation::Running; }
    static constexpr int kDismissalMs = 150;
    /// The explanation the accessibility banner's action shows; hidden until then.
    QLabel* explanation() const { return m_explanation; }

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void runAction();
    void startDismissal();
    void endDismissal();

    QPointer<AppStore> m_store;
    Banner m_banner = Banner::none;
    bool m_dismissedAccessibilityHint = false;
    QColor m_tint;
    QWidget* m_card;
    SymbolView* m_symbol;
    QLabel* m_message;
    PaintedButton* m_action;
    PaintedButton* m_dismiss;
    QLabel* m_explanation;
    QVariantAnimation m_dismissal;
    int m_heightBeforeDismissal = 0;
};

/// What the content area shows when there is nothing to list: a badge, a title and
/// a subtitle, for an empty history or for a search without a match.
class EmptyStateView final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyStateView(AppStore& store, QWidget* parent = nullptr);

    SymbolView* badgeSymbol() const { return m_badge; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<AppStore> m_store;
    SymbolView* m_badge;
    QLabel* m_title;
    QLabel* m_subtitle;
};

/// One key hint of the footer: the key on a small key cap, then what it does.
class ShortcutHintView final : public QWidget {
    Q_OBJECT
public:
    ShortcutHintView(const QString& keys, const QString& description, QWidget* parent = nullptr);
    const QString& keys() const { return m_keys; }
    QLabel* descriptionLabel() const { return m_description; }
    void applyAppearance(ColorScheme scheme);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF capSize() const;

    QString m_keys;
    QLabel* m_description;
    ColorScheme m_scheme = ColorScheme::light;
};

/// The panel's footer: the main key hints, then either the toast or the
/// screen-capture switch with the number of listed items.
class FooterShortcutBar final : public QWidget {
    Q_OBJECT
public:
    explicit FooterShortcutBar(AppStore& store, QWidget* parent = nullptr);

    const QList<ShortcutHintView*>& hints() const { return m_hints; }
    /// The toast row; shown while the coordinator has a toast.
    QWidget* toastRow() const { return m_toastRow; }
    QLabel* toastLabel() const { return m_toastText; }
    SymbolView* toastSymbol() const { return m_toastSymbol; }
    /// The switch and the count; shown while there is no toast.
    QWidget* statusRow() const { return m_statusRow; }
    PaintedButton* screenCaptureSwitch() const { return m_captureSwitch; }
    QLabel* countLabel() const { return m_count; }

    void refresh();

private:
    QPointer<AppStore> m_store;
    QList<ShortcutHintView*> m_hints;
    QWidget* m_toastRow;
    SymbolView* m_toastSymbol;
    QLabel* m_toastText;
    QWidget* m_statusRow;
    PaintedButton* m_captureSwitch;
    QLabel* m_count;
};

}  // namespace tessarine
