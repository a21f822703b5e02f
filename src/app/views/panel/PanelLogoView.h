#pragma once

#include <QImage>
#include <QWidget>

namespace tessarine {

/// The logo at 30 × 30, kept in proportion, with continuous corners of radius 8.
class PanelLogoView final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal side = 30;
    static constexpr qreal cornerRadius = 8;

    explicit PanelLogoView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override { return {30, 30}; }
    /// The logo fitted and rounded for `devicePixelRatio`, made once per ratio: a repaint
    /// of the header (a cursor blink next to it) only copies it.
    const QImage& fittedImage(qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QImage m_fitted;
};

}  // namespace tessarine
