#pragma once

#include <QImage>
#include <QWidget>

namespace tessarine {

/// The stored thumbnail, scaled to fit (never up) within the width and 280 high.
class ThumbnailPreview final : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailPreview(QImage image, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return fitted(width).height(); }
    QSize sizeHint() const override { return fitted(m_image.width()); }
    const QImage& image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize fitted(int width) const;
    QImage m_image;
};

}  // namespace tessarine
