#include "app/views/theme/ShadowImage.h"

#include "app/views/theme/ListLayoutStyle.h"
#include "app/views/theme/VeskChrome.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tessarine {
namespace {

struct ShadowCase {
    const char* name;
    QRectF card;
    qreal radius;
    QColor colour;
    qreal blur;
    QPointF offset;
    qreal pixelRatio;
    /// Where the painter's origin lies.
    QPointF origin;
};

/// A card's background with the shadow painted on it, by `paint`.
template <typename Paint>
QImage painted(const ShadowCase& c, Paint paint)
{
    QImage image((QSizeF(320, 240) * c.pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.pixelRatio);
    image.fill(QColor(236, 238, 242));
    QPainter painter(&image);
    painter.translate(c.origin);
    paint(painter);
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

class RoundedShadow : public ::testing::TestWithParam<ShadowCase> {};

// The kept image gives what painting the rings in place gives, the first time and when reused.
TEST_P(RoundedShadow, LooksAsPaintedInPlace)
{
    const ShadowCase& c = GetParam();
    QPixmapCache::clear();
    const QImage direct = painted(c, [&](QPainter& painter) {
        ListLayoutStyle::paintShadow(painter, continuousRoundedRect(c.card, c.radius), c.colour, c.blur, c.offset);
    });
    const auto cached = [&](QPainter& painter) {
        paintRoundedShadow(painter, c.card, c.radius, c.colour, c.blur, c.offset);
    };
    const QImage first = painted(c, cached);
    const QImage again = painted(c, cached);
    EXPECT_NE(direct, painted(c, [](QPainter&) {})) << "the case paints no shadow";
    EXPECT_LE(largestDifference(direct, first), 2);
    EXPECT_EQ(first, again);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundedShadow,
    ::testing::Values(ShadowCase{"InspectorCard", QRectF(20, 16, 240, 120), 12, QColor::fromRgbF(0, 0, 0, 0.08f), 10,
                                 QPointF(0, 4), 1.0, QPointF(0, 0)},
                      ShadowCase{"DarkCardMoved", QRectF(10, 30, 200, 90), 10, QColor::fromRgbF(0, 0, 0, 0.35f), 6,
                                 QPointF(0, 2), 1.0, QPointF(17, 9)},
                      ShadowCase{"DoublePixelRatio", QRectF(20, 16, 240, 120), 12, QColor::fromRgbF(0, 0, 0, 0.12f), 8,
                                 QPointF(0, 3), 2.0, QPointF(0, 0)},
                      // Off the pixel grid the shadow is painted in place, as before.
                      ShadowCase{"HalfPixelOrigin", QRectF(20, 16, 240, 120), 12, QColor::fromRgbF(0, 0, 0, 0.2f), 8,
                                 QPointF(0, 3), 1.0, QPointF(0.5, 0.5)}),
    [](const ::testing::TestParamInfo<ShadowCase>& info) { return std::string(info.param.name); });

// A card of another size, colour or blur gets a shadow of its own, not the kept one.
TEST(RoundedShadowKept, DiffersForAnotherCard)
{
    const ShadowCase small{"", QRectF(20, 16, 120, 60), 12,  QColor::fromRgbF(0, 0, 0, 0.2f),
                           8,  QPointF(0, 3),           1.0, QPointF()};
    ShadowCase large = small;
    large.card = QRectF(20, 16, 240, 120);
    ShadowCase darker = small;
    darker.colour = QColor::fromRgbF(0, 0, 0, 0.5f);
    QPixmapCache::clear();
    for (const ShadowCase& c : {small, large, darker, small}) {
        const QImage direct = painted(c, [&](QPainter& painter) {
            ListLayoutStyle::paintShadow(painter, continuousRoundedRect(c.card, c.radius), c.colour, c.blur, c.offset);
        });
        const QImage cached = painted(
            c, [&](QPainter& painter) { paintRoundedShadow(painter, c.card, c.radius, c.colour, c.blur, c.offset); });
        EXPECT_LE(largestDifference(direct, cached), 2);
    }
}

}  // namespace
}  // namespace tessarine
