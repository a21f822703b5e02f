#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

namespace tessarine {

/// A floating, frameless, always-on-top tool window that draws its own rounded
/// backdrop and can be dragged by its background. Used for the clipboard panel and
/// the paste-stack panel.
class FloatingClipboardPanel final : public QWidget {
    Q_OBJECT
public:
    /// `takesKeyboard`: the window may become the keyboard focus when shown
    /// (the clipboard panel); otherwise it shows without taking focus.
    FloatingClipboardPanel(const QRect& contentRect, int cornerRadius, bool takesKeyboard, QWidget* parent = nullptr);
    ~FloatingClipboardPanel() override;

    /// Fills the panel with `content`, which the panel then owns. `drawsChrome`: the
    /// content paints the rounded window shape itself, the panel paints nothing.
    void setContent(QWidget* content, bool drawsChrome = false);
    QWidget* content() const { return m_content; }

    int cornerRadius() const { return m_cornerRadius; }

    /// Gives the window an alpha channel, so that a compositing manager shows the
    /// rounded corners smooth. Only before the native window is created.
    void setTranslucent(bool translucent);
    bool isTranslucent() const { return m_translucent; }
    /// Whether a compositing manager now shows the alpha channel; without one (or
    /// without an alpha channel) the window is clipped to its rounded shape by a mask.
    void setCompositingActive(bool active);
    bool isMasked() const { return !mask().isEmpty(); }
    bool takesKeyboard() const { return m_takesKeyboard; }

    /// X11 cannot keep a window out of screen capture; the choice is only kept.
    bool isHiddenFromScreenSharing() const { return m_hiddenFromScreenSharing; }
    void setHiddenFromScreenSharing(bool hidden) { m_hiddenFromScreenSharing = hidden; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateShape();

    int m_cornerRadius;
    bool m_translucent = false;
    bool m_compositingActive = false;
    bool m_contentDrawsChrome = false;
    bool m_takesKeyboard;
    bool m_hiddenFromScreenSharing = false;
    QWidget* m_content = nullptr;
    /// Pointer offset from the window's corner while it is dragged by its background.
    std::optional<QPoint> m_dragOffset;
};

}  // namespace tessarine
