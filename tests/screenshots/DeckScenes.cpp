// Scenes of the card deck with every kind of item and of the paste-stack overlay in
// both orders.

#include "ScreenshotScenes.h"

#include "app/views/theme/Appearance.h"
#include "app/views/history/BottomDeckLayoutView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/stack/PasteStackOverlayView.h"
#include "app/views/stack/PasteStackRow.h"
#include "app/views/stack/StackOrderBadge.h"
#include "app/views/stack/SymbolButton.h"
#include "app/views/theme/VeskChrome.h"
#include "support/SampleHistory.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarine::screenshots {
namespace {

const QSize kDeckSize(1884, 230);
const QSize kStackSize(320, 310);

/// The panel's backdrop behind a layout shown on its own.
class BackdropHost final : public QWidget {
public:
    explicit BackdropHost(QWidget* content)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        VeskPanelBackdrop::paint(painter, QRectF(rect()), Appearance::shared().colorScheme());
    }
};

BottomDeckLayoutView& deckOf(Stage& stage)
{
    return *stage.subject()->findChild<BottomDeckLayoutView*>();
}

/// Every kind, pinned, filed as a credential and recognised image text among them.
void everyKind(Stage& stage)
{
    FakePlatform& fake = stage.fake();
    AppStore& store = stage.store();
    AppSettings settings = store.settings();
    settings.hasCompletedDonation = true;
    settings.enableImageOCR = false;
    store.setSettings(settings);
    fake.workspace().setFrontApplication(
        RunningApplication{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("文本编辑器"), 1001, 0x1001});
    sample::copy(fake, store,
                 {{{PasteboardType::utf8PlainText, QByteArrayLiteral("other kind")},
                   {QStringLiteral("com.example.custom"), QByteArrayLiteral("custom")}}});
    sample::copyText(fake, store, QStringLiteral("not-a-colour(1, 2)"));
    sample::copyFile(fake, store, QStringLiteral("/home/user/文档/季度报告 2026 Q1.pdf"));
    sample::copyText(fake, store, QStringLiteral("#FF6B6B"));
    sample::copyImage(fake, store, 640, 360, QColor(0x54, 0x6b, 0xfa), QColor(0x14, 0xad, 0xeb));
    store.database().updateOCRText(QStringLiteral("发布计划 Q1"), store.items().first().id);
    sample::copyText(
        fake, store,
        QStringLiteral("func fetchItems(limit: Int) -> [Item] {\n    return database.search(limit: limit)\n}"));
    sample::copyText(fake, store, QStringLiteral("https://www.example.org/tessarine/下载?版本=最新"));
    store.togglePin(store.items().first());
    sample::copy(fake, store,
                 {{{PasteboardType::utf8PlainText, QByteArrayLiteral("hunter2-Secret!")},
                   {PasteboardType::concealed, QByteArrayLiteral("secret")}}});
    fake.clock().advance(3 * 60);
    sample::copyText(fake, store,
                     QStringLiteral("会议纪要：周五下午三点在 3 号会议室讨论发布计划 🚀，请提前准备演示稿 📊。"
                                    "议程：一、回顾上季度目标；二、确认发布时间；三、分配测试任务；四、其他事项。"));
    store.refreshItems(false);
    store.setSelectedItemID(store.items().at(1).id);
}

/// Waits until every thumbnail in view is decoded and the looks have settled.
void settleDeck(Stage& stage)
{
    BottomDeckLayoutView& deck = deckOf(stage);
    deck.doItemsLayout();
    deck.grab();
    for (int round = 0;
         round < 2000 && (!deck.thumbnails().isIdle() || deck.isLookAnimating() || deck.isScrollAnimating()); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QWidget* buildDeck(Stage& stage)
{
    // The deck's history model and thumbnails belong to the host, as the panel holds them.
    auto* model = new HistoryListModel(stage.store());
    auto* thumbnails = new ItemThumbnailCache(int(HistoryRowDelegate::tileSide));
    auto* host = new BackdropHost(new BottomDeckLayoutView(stage.store(), stage.fake().clock(), *model, *thumbnails));
    model->setParent(host);
    thumbnails->setParent(host);
    return host;
}

void queueFour(Stage& stage, PasteStackDirection direction)
{
    everyKind(stage);
    PasteStackController& stack = stage.store().pasteStack();
    for (int i = 0; i < 4; ++i)
        stack.enqueue(stage.store().items().at(i));
    if (stack.direction() != direction)
        stack.toggleDirection();
    stack.setCollecting(true);
}

const SceneRegistration registration({
    Scene{QStringLiteral("deck-every-kind"), kDeckSize, buildDeck,
          [](Stage& stage) {
              everyKind(stage);
              settleDeck(stage);
          }},
    Scene{QStringLiteral("deck-hovered-and-scrolled"), kDeckSize, buildDeck,
          [](Stage& stage) {
              everyKind(stage);
              BottomDeckLayoutView& deck = deckOf(stage);
              stage.store().setSelectedItemID(stage.store().items().last().id);
              settleDeck(stage);
              const int row = deck.historyModel().rowOf(stage.store().items().at(stage.store().items().size() - 2).id);
              QMouseEvent move(QEvent::MouseMove, QPointF(deck.cardRect(row).center()),
                               deck.viewport()->mapToGlobal(QPointF(deck.cardRect(row).center())), Qt::NoButton,
                               Qt::NoButton, Qt::NoModifier);
              QCoreApplication::sendEvent(deck.viewport(), &move);
              settleDeck(stage);
          }},
    Scene{QStringLiteral("stack-overlay-fifo"), kStackSize,
          [](Stage& stage) { return new PasteStackOverlayView(stage.store()); },
          [](Stage& stage) { queueFour(stage, PasteStackDirection::fifo); }},
    Scene{QStringLiteral("stack-overlay-lifo"), kStackSize,
          [](Stage& stage) { return new PasteStackOverlayView(stage.store()); },
          [](Stage& stage) { queueFour(stage, PasteStackDirection::lifo); }},
    Scene{QStringLiteral("stack-overlay-empty-collecting"), kStackSize,
          [](Stage& stage) { return new PasteStackOverlayView(stage.store()); },
          [](Stage& stage) { stage.store().pasteStack().setCollecting(true); }},
    Scene{QStringLiteral("stack-overlay-empty"),
          kStackSize,
          [](Stage& stage) { return new PasteStackOverlayView(stage.store()); },
          {}},
});

}  // namespace
}  // namespace tessarine::screenshots
