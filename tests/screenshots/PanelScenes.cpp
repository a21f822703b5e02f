// Scenes of the clipboard panel's root view: header, filters, banners, empty states,
// footer and the new-pinboard popover.

#include "ScreenshotScenes.h"

#include "app/views/history/BottomDeckLayoutView.h"
#include "app/views/panel/FooterShortcutBar.h"
#include "app/views/panel/MainPanelRootView.h"
#include "app/views/panel/NewPinboardPopover.h"
#include "app/views/theme/PaintedButton.h"
#include "app/views/panel/ScopeFilterBar.h"
#include "support/SampleHistory.h"

#include <QLineEdit>

namespace tessarine::screenshots {
namespace {

const QSize kSplitSize(900, 540);
const QSize kDeckSize(1280, 336);

MainPanelRootView& root(Stage& stage)
{
    return *static_cast<MainPanelRootView*>(stage.subject());
}

void withHistory(Stage& stage)
{
    sample::fillMixedHistory(stage.fake(), stage.store());
    stage.store().createPinboard(QStringLiteral("终端命令"), QStringLiteral("#30D158"));
    stage.store().createPinboard(QStringLiteral("设计稿 ✏️"), QStringLiteral("#BF5AF2"));
}

void completeDonation(Stage& stage)
{
    AppSettings settings = stage.store().settings();
    settings.hasCompletedDonation = true;
    stage.store().setSettings(settings);
}

}  // namespace

QString wholeDeckWithFooter(Stage& stage)
{
    QWidget* picture = stage.subject();
    const FooterShortcutBar* footer = root(stage).footerBar();
    if (!footer->isVisible())
        return QStringLiteral("the footer is hidden");
    if (!picture->rect().contains(QRect(footer->mapTo(picture, QPoint(0, 0)), footer->size())))
        return QStringLiteral("the footer runs past the picture");
    const BottomDeckLayoutView* deck = picture->findChild<BottomDeckLayoutView*>();
    if (deck == nullptr || !deck->isVisible())
        return QStringLiteral("no deck is shown");
    const QRect shown = deck->viewport()->rect();
    for (int row = 0; row < deck->model()->rowCount(); ++row) {
        const QRect card = deck->cardRect(row);
        if (card.intersects(shown) && (card.top() < shown.top() || card.bottom() > shown.bottom()))
            return QStringLiteral("card %1 is cut at the top or the bottom").arg(row);
    }
    return {};
}

namespace {

const SceneRegistration registration({
    Scene{QStringLiteral("panel-history"), kSplitSize, {}, withHistory},
    Scene{QStringLiteral("panel-deck"),
          kDeckSize,
          {},
          [](Stage& stage) {
              withHistory(stage);
              stage.store().toggleLayoutMode();
          },
          wholeDeckWithFooter},
    Scene{QStringLiteral("panel-empty"), kSplitSize, {}, completeDonation},
    Scene{QStringLiteral("panel-empty-search"),
          kSplitSize,
          {},
          [](Stage& stage) {
              withHistory(stage);
              stage.store().setSearchQuery(QStringLiteral("没有这样的内容"));
          }},
    Scene{QStringLiteral("panel-paused"),
          kSplitSize,
          {},
          [](Stage& stage) {
              withHistory(stage);
              stage.store().pauseCapture(30);
          }},
    Scene{QStringLiteral("panel-filtered"),
          kSplitSize,
          {},
          [](Stage& stage) {
              withHistory(stage);
              const QList<PinboardRecord> pinboards = stage.store().pinboards();
              if (!pinboards.isEmpty())
                  stage.store().setActiveScope(ActiveScopeFilter::pinboard(pinboards.first().id));
              stage.store().setSelectedKindFilter(ClipboardItemKind::code);
              stage.store().setSearchQuery(QStringLiteral("会议"));
          }},
    Scene{QStringLiteral("panel-toast"),
          kSplitSize,
          {},
          [](Stage& stage) {
              withHistory(stage);
              stage.store().showToast(QStringLiteral("已复制到剪贴板 ✨"));
          },
          [](Stage& stage) {
              const FooterShortcutBar& footer = *root(stage).footerBar();
              if (footer.toastOpacity() < 1.0)
                  return QStringLiteral("the toast shows at opacity %1").arg(footer.toastOpacity());
              return QString();
          }},
    Scene{QStringLiteral("panel-stack-banner"),
          kSplitSize,
          {},
          [](Stage& stage) {
              withHistory(stage);
              stage.fake().keys().setTrusted(false);
              AppSettings settings = stage.store().settings();
              settings.enableDirectPaste = true;
              stage.store().setSettings(settings);
              stage.store().refreshStatus();
              stage.store().togglePasteStackMode();
              for (const ClipboardItemRecord& item : stage.store().items().mid(0, 3))
                  stage.store().pushToPasteStack(item);
          }},
    Scene{QStringLiteral("panel-new-pinboard"),
          kSplitSize,
          {},
          [](Stage& stage) {
              withHistory(stage);
              ScopeFilterBar& bar = *root(stage).filterBar();
              bar.addPinboardButton()->click();
              bar.popover()->nameField()->setText(QStringLiteral("常用回复 💬"));
              bar.popover()->chooseColor(QStringLiteral("#FF375F"));
              stage.addOverlay(bar.popover());
          }},
});

}  // namespace
}  // namespace tessarine::screenshots
