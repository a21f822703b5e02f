#pragma once

#include "app/coordinator/AppStoreFixture.h"
#include "app/views/theme/Appearance.h"
#include "app/views/history/BottomDeckLayoutView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryListView.h"
#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/panel/SplitDetailLayoutView.h"
#include "core/storage/PayloadPropertyList.h"
#include "support/WaitFor.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollBar>
#include <QUuid>

#include <memory>

namespace tessarine {

/// A coordinator on the fake platform with items stored straight into its real
/// database, and the list layout on top of it, offscreen.
class ListLayoutTest : public AppStoreTest {
protected:
    void SetUp() override
    {
        AppStoreTest::SetUp();
        // The donation row is the donation views' business; most tests list items only.
        AppSettings settings = store().settings();
        settings.hasCompletedDonation = true;
        store().setSettings(settings);
        store().monitor().stop();
        Appearance::shared().setOverride(ColorScheme::light);
    }

    void TearDown() override
    {
        m_view.reset();
        m_model.reset();
        m_thumbnails.reset();
        Appearance::shared().setOverride(std::nullopt);
        AppStoreTest::TearDown();
    }

    void showDonationCard(bool shown)
    {
        AppSettings settings = store().settings();
        settings.hasCompletedDonation = !shown;
        store().setSettings(settings);
    }

    /// Stores `record` as a capture (a fresh id and checksum unless given) and reloads the list.
    ClipboardItemRecord add(ClipboardItemRecord record)
    {
        m_fake.clock().advance(60);
        if (record.id.isEmpty())
            record.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (record.checksum.isEmpty())
            record.checksum = QString::fromLatin1(
                QCryptographicHash::hash((record.id + record.textPreview).toUtf8(), QCryptographicHash::Sha256)
                    .toHex());
        if (record.characterCount == 0)
            record.characterCount = record.textPreview.size();
        if (record.lineCount == 0)
            record.lineCount = record.textPreview.count(QLatin1Char('\n')) + 1;
        if (record.byteCount == 0)
            record.byteCount = record.textPreview.toUtf8().size();
        record.createdAt = m_fake.clock().now();
        record.lastUsedAt = m_fake.clock().now();
        const UpsertResult result =
            store().database().upsertCapturedPackage(ExtractedClipboardPackage{record, std::nullopt, std::nullopt});
        store().refreshItems(false);
        return result.item;
    }

    ClipboardItemRecord addText(const QString& text, ClipboardItemKind kind = ClipboardItemKind::text)
    {
        ClipboardItemRecord record;
        record.kind = kind;
        record.textPreview = text;
        record.inlinePayload = encodePayloadPropertyList(StoredPasteboardPayload{
            {StoredPasteboardItem{{{PasteboardType::utf8PlainText, text.toUtf8()}}}}, text, {}});
        return add(record);
    }

    ClipboardItemRecord addImage(Qt::GlobalColor colour, int width = 64, int height = 48,
                                 std::optional<QString> ocr = std::nullopt)
    {
        ClipboardItemRecord record;
        record.kind = ClipboardItemKind::image;
        record.textPreview = QStringLiteral("Image %1x%2").arg(width).arg(height);
        record.thumbnailPNG = pngBytes(width, height, colour);
        record.imageWidth = width;
        record.imageHeight = height;
        record.ocrText = ocr;
        return add(record);
    }

    ClipboardItemRecord addFiles(const QStringList& paths)
    {
        ClipboardItemRecord record;
        record.kind = ClipboardItemKind::file;
        record.textPreview = paths.join(QLatin1Char('\n'));
        record.filePathsJSON =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact));
        return add(record);
    }

    /// The history's rows and thumbnails, shared by the layouts as the panel shares them.
    HistoryListModel& model()
    {
        if (!m_model)
            m_model = std::make_unique<HistoryListModel>(store());
        return *m_model;
    }
    ItemThumbnailCache& thumbnails()
    {
        if (!m_thumbnails)
            m_thumbnails = std::make_unique<ItemThumbnailCache>(int(HistoryRowDelegate::tileSide));
        return *m_thumbnails;
    }

    SplitDetailLayoutView& view()
    {
        if (!m_view) {
            m_view = std::make_unique<SplitDetailLayoutView>(store(), m_fake.clock(), m_fake.pasteboard(), model(),
                                                             thumbnails());
            m_view->resize(900, 540);
            m_view->show();
            waitFor([this] { return m_view->isVisible(); });
            m_view->leftItemList().doItemsLayout();
        }
        return *m_view;
    }

    HistoryListView& list() { return view().leftItemList(); }

    /// Centre of the row of `itemID`, in viewport coordinates.
    QPoint rowCentre(const QString& itemID) { return list().rowRectInViewport(model().rowOf(itemID)).center(); }

    /// The view as painted, once every thumbnail is decoded.
    QImage painted()
    {
        waitFor([this] { return view().thumbnails().isIdle(); });
        return view().grab().toImage();
    }

    std::unique_ptr<HistoryListModel> m_model;
    std::unique_ptr<ItemThumbnailCache> m_thumbnails;
    std::unique_ptr<SplitDetailLayoutView> m_view;
};

/// The card deck over the same coordinator, made and shown on first use.
class DeckLayoutTest : public ListLayoutTest {
protected:
    void TearDown() override
    {
        m_deck.reset();
        ListLayoutTest::TearDown();
    }

    BottomDeckLayoutView& deck()
    {
        if (!m_deck) {
            m_deck = std::make_unique<BottomDeckLayoutView>(store(), m_fake.clock(), model(), thumbnails());
            m_deck->resize(1200, 300);
            m_deck->show();
            waitFor([this] { return m_deck->isVisible(); });
            m_deck->doItemsLayout();
        }
        return *m_deck;
    }

    std::unique_ptr<BottomDeckLayoutView> m_deck;
};

}  // namespace tessarine
