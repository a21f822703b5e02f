#pragma once

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;

namespace tessarine {

class AppStore;
class DeferredRefresh;
class PaintedButton;
class ShortcutHintView;
class SymbolView;

/// The panel's footer: the main key hints, then either the toast or the
/// screen-capture switch with the number of listed items. While the panel is put away it
/// changes nothing and catches up when it shows again: a copy would otherwise restyle an
/// unseen footer every time.
class FooterShortcutBar final : public QWidget {
    Q_OBJECT
public:
    explicit FooterShortcutBar(AppStore& store, QWidget* parent = nullptr);

    const QList<ShortcutHintView*>& hints() const { return m_hints; }
    /// The toast row; shown while the coordinator has a toast.
    QWidget* toastRow() const { return m_toastRow; }
    QLabel* toastLabel() const { return m_toastText; }
    /// The toast fades in when it comes and out when it goes, over this time.
    static constexpr int toastFadeMs = 200;
    /// The toast row's opacity now: 0…1, 1 once it has faded in.
    qreal toastOpacity() const;
    SymbolView* toastSymbol() const { return m_toastSymbol; }
    /// The switch and the count; shown while there is no toast.
    QWidget* statusRow() const { return m_statusRow; }
    PaintedButton* screenCaptureSwitch() const { return m_captureSwitch; }
    QLabel* countLabel() const { return m_count; }

    void refresh();
    /// Whether a change waits for the footer to show again.
    bool isRefreshPending() const;

private:
    void refreshCount();
    void refreshToast();
    void fadeToast(bool in);
    /// Puts the toast or the status row in place without fading, as it stands by now.
    void placeToast(bool in);

    QPointer<AppStore> m_store;
    DeferredRefresh* m_restyle;
    DeferredRefresh* m_recount;
    DeferredRefresh* m_retoast;
    /// A toast came or went while the footer was put away: it is placed without its fade
    /// when the footer shows again.
    bool m_toastChangedUnseen = false;
    QList<ShortcutHintView*> m_hints;
    QWidget* m_toastRow;
    QGraphicsOpacityEffect* m_toastFade;
    QVariantAnimation m_fade;
    bool m_toastWanted = false;
    SymbolView* m_toastSymbol;
    QLabel* m_toastText;
    QWidget* m_statusRow;
    PaintedButton* m_captureSwitch;
    QLabel* m_count;
};

}  // namespace tessarine
