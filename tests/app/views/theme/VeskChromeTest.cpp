#include "app/views/theme/VeskChrome.h"
#include "app/views/ColorSchemePrintTo.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace tessarine {
namespace {

constexpr qreal kRadius = 18;
const QRect kWindow(0, 0, 240, 160);

QImage blank()
{
    QImage image(kWindow.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

/// A window's content the way the panel draws it: everything clipped to the shape,
/// the hairline on top.
QImage windowWithChrome(ColorScheme scheme)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(continuousRoundedRect(kWindow, kRadius));
    VeskPanelBackdrop::paint(painter, kWindow, scheme);
    painter.fillRect(kWindow, QColor(200, 30, 30));  // content reaching every edge
    painter.setClipping(false);
    VeskWindowBorder::paint(painter, kWindow, kRadius, scheme);
    return image;
}

QImage borderAlone(ColorScheme scheme)
{
    QImage image = blank();
    QPainter painter(&image);
    VeskWindowBorder::paint(painter, kWindow, kRadius, scheme);
    return image;
}

/// Pixels whose whole square lies outside the rounded shape.
QList<QPoint> pixelsOutsideShape()
{
    const QPainterPath shape = continuousRoundedRect(kWindow, kRadius);
    QList<QPoint> outside;
    for (int y = 0; y < kWindow.height(); ++y)
        for (int x = 0; x < kWindow.width(); ++x)
            if (!shape.intersects(QRectF(x, y, 1, 1)))
                outside << QPoint(x, y);
    return outside;
}

/// Points along the middle of the hairline within the corner squares.
QList<QPointF> hairlineCornerPoints()
{
    const QPainterPath line = continuousRoundedOutline(kWindow, kRadius, 0.5);
    const qreal corner = kRadius * 2;
    QList<QPointF> points;
    for (int i = 0; i <= 2000; ++i) {
        const QPointF p = line.pointAtPercent(i / 2000.0);
        const bool nearX = p.x() < corner || p.x() > kWindow.width() - corner;
        const bool nearY = p.y() < corner || p.y() > kWindow.height() - corner;
        if (nearX && nearY)
            points << p;
    }
    return points;
}

TEST(ContinuousRoundedRect, StaysInsideItsRectangleAndCutsTheCorners)
{
    const QRectF rect(10, 20, 300, 200);
    const QPainterPath path = continuousRoundedRect(rect, kRadius);
    EXPECT_TRUE(rect.contains(path.boundingRect()));
    EXPECT_EQ(path.boundingRect(), rect);
    for (const QPointF& corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
        EXPECT_FALSE(path.contains(corner));
    // On the diagonal the corner passes where a circular corner of the radius would.
    const qreal circular = kRadius * (1 - std::sqrt(0.5));
    EXPECT_TRUE(path.contains(rect.topLeft() + QPointF(circular + 0.3, circular + 0.3)));
    EXPECT_FALSE(path.contains(rect.topLeft() + QPointF(circular - 0.3, circular - 0.3)));
    EXPECT_TRUE(path.contains(rect.center()));
}

TEST(ContinuousRoundedRect, MeetsTheEdgesWithoutABend)
{
    // The curve leaves the edge tangentially: close to where the corner begins the
    // outline is still almost on the edge.
    const QRectF rect(0, 0, 400, 300);
    const QPainterPath path = continuousRoundedRect(rect, kRadius);
    const qreal extent = kRadius * 1.42;
    EXPECT_TRUE(path.contains(QPointF(extent - 2, 0.05)));
    EXPECT_TRUE(path.contains(QPointF(0.05, extent - 2)));
}

TEST(ContinuousRoundedRect, ClampsTheRadiusToSmallRectangles)
{
    const QRectF rect(0, 0, 20, 10);
    const QPainterPath path = continuousRoundedRect(rect, 50);
    EXPECT_EQ(path.boundingRect(), rect);
    EXPECT_TRUE(path.contains(rect.center()));
    EXPECT_TRUE(continuousRoundedRect(QRectF(), 8).isEmpty());
}

TEST(ContinuousRoundedOutline, LiesTheInsetInsideTheEdge)
{
    const QPainterPath outline = continuousRoundedOutline(kWindow, kRadius, 0.5);
    EXPECT_EQ(outline.boundingRect(), QRectF(kWindow).adjusted(0.5, 0.5, -0.5, -0.5));
    const QPainterPath shape = continuousRoundedRect(kWindow, kRadius);
    for (int i = 0; i <= 400; ++i)
        EXPECT_TRUE(shape.contains(outline.pointAtPercent(i / 400.0)));
}

class WindowChrome : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(WindowChrome, PaintsNothingOutsideTheRoundedShape)
{
    const QImage image = windowWithChrome(GetParam());
    const QList<QPoint> outside = pixelsOutsideShape();
    ASSERT_GT(outside.size(), 4 * 20);  // every corner cuts pixels away
    for (const QPoint& p : outside)
        ASSERT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();
    EXPECT_EQ(qAlpha(image.pixel(kWindow.center())), 255);
}

TEST_P(WindowChrome, HairlineLiesWhollyInsideTheShapeSoNoClipCutsIt)
{
    const QImage image = borderAlone(GetParam());
    for (const QPoint& p : pixelsOutsideShape())
        ASSERT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();
}

TEST_P(WindowChrome, HairlineIsWholeAtAllFourCorners)
{
    const QImage alone = borderAlone(GetParam());
    const QImage framed = windowWithChrome(GetParam());
    const QList<QPointF> points = hairlineCornerPoints();
    int corners[4] = {0, 0, 0, 0};
    for (const QPointF& p : points) {
        const QPoint pixel(int(std::floor(p.x())), int(std::floor(p.y())));
        ASSERT_GT(qAlpha(alone.pixel(pixel)), 0) << p.x() << "," << p.y();
        // On top of the content the hairline shows as a change of the content's colour.
        EXPECT_NE(framed.pixel(pixel), QColor(200, 30, 30).rgba()) << p.x() << "," << p.y();
        corners[(p.x() > kWindow.width() / 2 ? 1 : 0) + (p.y() > kWindow.height() / 2 ? 2 : 0)] += 1;
    }
    for (const int count : corners)
        EXPECT_GT(count, 10);
}

TEST_P(WindowChrome, BackdropIsOpaqueEverywhereInsideTheShape)
{
    QImage image = blank();
    QPainter painter(&image);
    VeskPanelBackdrop::paint(painter, kWindow, GetParam());
    painter.end();
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, WindowChrome, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& info) { return info.param == ColorScheme::dark ? "dark" : "light"; });

TEST(VeskPanelBackdrop, AppearancesDifferAndTheIndigoGlowTintsTheTopLeft)
{
    const QRect rect(0, 0, 900, 540);
    QImage dark(rect.size(), QImage::Format_ARGB32_Premultiplied);
    QImage light(rect.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto [image, scheme] : {std::pair{&dark, ColorScheme::dark}, std::pair{&light, ColorScheme::light}}) {
        QPainter painter(image);
        VeskPanelBackdrop::paint(painter, rect, scheme);
    }
    EXPECT_LT(QColor(dark.pixel(450, 400)).lightness(), 60);
    EXPECT_GT(QColor(light.pixel(450, 400)).lightness(), 200);
    // The glow's centre, 0.085 of the width across and 15 down, is bluer than the same
    // column far below it.
    const QColor glow = dark.pixel(int(0.085 * 900), 15);
    const QColor below = dark.pixel(int(0.085 * 900), 500);
    EXPECT_GT(glow.blue() - glow.red(), below.blue() - below.red() + 3);
}

TEST(VeskWindowBorder, HairlineGradientHasThreeStopsPerAppearance)
{
    const QRectF rect(0, 0, 100, 50);
    const QLinearGradient dark = VeskWindowBorder::hairlineGradient(rect, ColorScheme::dark);
    const QLinearGradient light = VeskWindowBorder::hairlineGradient(rect, ColorScheme::light);
    EXPECT_EQ(dark.start(), rect.topLeft());
    EXPECT_EQ(dark.finalStop(), rect.bottomRight());
    ASSERT_EQ(dark.stops().size(), 3);
    ASSERT_EQ(light.stops().size(), 3);
    EXPECT_NEAR(dark.stops()[0].second.alphaF(), 0.24, 0.01);
    EXPECT_NEAR(dark.stops()[1].second.alphaF(), 0.08, 0.01);
    EXPECT_NEAR(dark.stops()[2].second.alphaF(), 0.12, 0.01);
    EXPECT_EQ(light.stops()[0].second.rgb(), qRgb(255, 255, 255));
    EXPECT_NEAR(light.stops()[0].second.alphaF(), 0.95, 0.01);
    EXPECT_EQ(light.stops()[1].second.rgb(), qRgb(0, 0, 0));
    EXPECT_NEAR(light.stops()[2].second.alphaF(), 0.14, 0.01);
}

}  // namespace
}  // namespace tessarine
