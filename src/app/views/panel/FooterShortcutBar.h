#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace tessarine {

class AppStore;
class PaintedButton;
class ShortcutHintView;
class SymbolView;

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
