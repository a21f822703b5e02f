#include "app/views/history/HistoryRowDelegate.h"

#include "app/views/history/HistoryListModel.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/theme/Appearance.h"
#include "support/WaitFor.h"
#include "support/PrintTo.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tessarine {
namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

QByteArray pngBytes(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QIcon filledIcon(const QColor& colour)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

/// Everything a row is painted from: the model's roles and the view's state for it.
struct RowInputs {
    ClipboardItemRecord item;
    int position = 0;
    QIcon icon;
    QStyle::State state = QStyle::State_Enabled;
    ColorScheme scheme = ColorScheme::light;
};

RowInputs plainRow()
{
    RowInputs inputs;
    inputs.item.id = QStringLiteral("ROW");
    inputs.item.kind = ClipboardItemKind::text;
    inputs.item.textPreview = QStringLiteral("quarterly report");
    inputs.item.lastUsedAt = kNow.addSecs(-5 * 60);
    inputs.icon = filledIcon(QColor(0x30, 0x60, 0xd0));
    return inputs;
}

struct PaintCase {
    const char* name;
    std::function<void(RowInputs&)> change;
    friend void PrintTo(const PaintCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

void kind(RowInputs& inputs, ClipboardItemKind kind)
{
    inputs.item.kind = kind;
}

const PaintCase kPaintCases[] = {
    {"selected", [](RowInputs& r) { r.state |= QStyle::State_Selected; }},
    {"hovered", [](RowInputs& r) { r.state |= QStyle::State_MouseOver; }},
    {"pinned", [](RowInputs& r) { r.item.isPinned = true; }},
    {"filedOnAPinboard", [](RowInputs& r) { r.item.pinboardID = QStringLiteral("BOARD"); }},
    {"filedAsACredential", [](RowInputs& r) { r.item.pinboardID = PinboardRecord::credentialsPinboardID; }},
    {"sensitive", [](RowInputs& r) { r.item.isSensitive = true; }},
    {"code", [](RowInputs& r) { kind(r, ClipboardItemKind::code); }},
    {"link", [](RowInputs& r) { kind(r, ClipboardItemKind::link); }},
    {"file", [](RowInputs& r) { kind(r, ClipboardItemKind::file); }},
    {"other", [](RowInputs& r) { kind(r, ClipboardItemKind::other); }},
    {"colour",
     [](RowInputs& r) {
         kind(r, ClipboardItemKind::color);
         r.item.colorHex = QStringLiteral("#00FF00");
     }},
    {"imageWithoutThumbnail", [](RowInputs& r) { kind(r, ClipboardItemKind::image); }},
    {"imageWithThumbnail",
     [](RowInputs& r) {
         kind(r, ClipboardItemKind::image);
         r.item.thumbnailPNG = pngBytes(64, 48, Qt::red);
     }},
    {"renamed", [](RowInputs& r) { r.item.title = QStringLiteral("renamed"); }},
    {"sourceApplication", [](RowInputs& r) { r.item.sourceAppName = QStringLiteral("Kate"); }},
    {"olderUse", [](RowInputs& r) { r.item.lastUsedAt = kNow.addDays(-3); }},
    {"beyondTheNinthPosition", [](RowInputs& r) { r.position = 12; }},
    {"otherIcon", [](RowInputs& r) { r.icon = filledIcon(QColor(0xd0, 0x60, 0x30)); }},
    {"dark", [](RowInputs& r) { r.scheme = ColorScheme::dark; }},
};

class RowPainting : public ::testing::TestWithParam<PaintCase> {
protected:
    void TearDown() override { Appearance::shared().setOverride(std::nullopt); }

    /// The row as `delegate` paints it, once every thumbnail it asked for is decoded.
    QImage paint(HistoryRowDelegate& delegate, const RowInputs& inputs)
    {
        Appearance::shared().setOverride(inputs.scheme);
        QStandardItemModel model(1, 1);
        const QModelIndex index = model.index(0, 0);
        model.setData(index, QVariant::fromValue(inputs.item), HistoryListModel::ItemRole);
        model.setData(index, inputs.position, HistoryListModel::ItemPositionRole);
        model.setData(index, false, HistoryListModel::IsDonationRole);
        model.setData(index, inputs.icon, Qt::DecorationRole);
        QStyleOptionViewItem option;
        option.state = inputs.state;
        option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, index));
        option.rect.setWidth(348);
        const auto once = [&] {
            QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            delegate.paint(&painter, option, index);
            return image;
        };
        once();
        EXPECT_TRUE(waitFor([this] { return m_thumbnails.isIdle(); }));
        return once();
    }

    ItemThumbnailCache m_thumbnails{int(HistoryRowDelegate::tileSide)};
    std::function<QDateTime()> m_now = [] { return kNow; };
};

TEST_P(RowPainting, EveryInputIsDrawnAndAPaintedRowFollowsItsChange)
{
    RowInputs before = plainRow();
    RowInputs after = before;
    GetParam().change(after);

    HistoryRowDelegate warm(m_thumbnails, m_now);
    const QImage old = paint(warm, before);
    const QImage changed = paint(warm, after);
    HistoryRowDelegate fresh(m_thumbnails, m_now);
    const QImage expected = paint(fresh, after);

    EXPECT_TRUE(changed != old) << "the change shows";
    EXPECT_TRUE(changed == expected) << "a row painted before the change looks as one painted after it";
    // And back: nothing of the change stays behind.
    EXPECT_TRUE(paint(warm, before) == old);
}

INSTANTIATE_TEST_SUITE_P(All, RowPainting, ::testing::ValuesIn(kPaintCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
