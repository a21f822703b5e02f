#pragma once

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace tessarine {

class AppStore;
class ExplanationPopup;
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
    ExplanationPopup* explanation() const { return m_explanation; }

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
    ExplanationPopup* m_explanation;
    QVariantAnimation m_dismissal;
    int m_heightBeforeDismissal = 0;
};

}  // namespace tessarine
