// Scenes of the list layout: every kind of item in the inspector, pinned and
// credential rows, the context menu and the rename sheet.

#include "ScreenshotScenes.h"

#include "app/views/history/ItemRenameSheet.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/panel/SplitDetailLayoutView.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryListView.h"
#include "support/SampleHistory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>

namespace tessarine::screenshots {
namespace {

const QSize kSplitSize(900, 540);

SplitDetailLayoutView& listLayout(Stage& stage)
{
    return *stage.subject()->findChild<SplitDetailLayoutView*>();
}

/// The sample history, with recognised text on the image, a pinned snippet and a
/// secret filed as a credential.
void fillList(Stage& stage)
{
    AppStore& store = stage.store();
    sample::fillMixedHistory(stage.fake(), store);
    stage.fake().workspace().setFrontApplication(
        RunningApplication{QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("KeePassXC"), 1002, 0x1002});
    sample::copy(stage.fake(), store,
                 {{{PasteboardType::utf8PlainText, QByteArrayLiteral("S3cr3t-Passw0rd!")},
                   {PasteboardType::concealed, QByteArrayLiteral("secret")}}});
    store.reloadPinboards();
    for (const ClipboardItemRecord& item : store.items()) {
        if (item.kind == ClipboardItemKind::image)
            store.database().updateOCRText(QStringLiteral("季度销售额 ¥ 1,280,000\nQ1 revenue up 12% 📈"), item.id);
        if (item.textPreview.startsWith(QStringLiteral("ssh ")))
            store.database().togglePin(item.id);
    }
    store.refreshItems(false);
    // The secret's filing toast has had its time; the footer shows its usual line.
    store.setToastMessage(std::nullopt);
}

/// Selects the first listed item of `kind` and waits for its thumbnail, if any.
void selectKind(Stage& stage, ClipboardItemKind kind)
{
    for (const ClipboardItemRecord& item : stage.store().items()) {
        if (item.kind == kind) {
            stage.store().setSelectedItemID(item.id);
            break;
        }
    }
    const QDeadlineTimer deadline(3000);
    while (!listLayout(stage).thumbnails().isIdle() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

Scene kindScene(const char* name, ClipboardItemKind kind)
{
    return Scene{QString::fromLatin1(name), kSplitSize, {}, [kind](Stage& stage) {
                     fillList(stage);
                     selectKind(stage, kind);
                 }};
}

const SceneRegistration registration({
    kindScene("list-text", ClipboardItemKind::text),
    kindScene("list-code", ClipboardItemKind::code),
    kindScene("list-link", ClipboardItemKind::link),
    kindScene("list-image", ClipboardItemKind::image),
    kindScene("list-file", ClipboardItemKind::file),
    kindScene("list-color", ClipboardItemKind::color),
    Scene{QStringLiteral("list-menu"),
          kSplitSize,
          {},
          [](Stage& stage) {
              fillList(stage);
              SplitDetailLayoutView& view = listLayout(stage);
              const ClipboardItemRecord item = stage.store().items().at(2);
              HistoryListView& list = view.leftItemList();
              const QPoint at =
                  list.viewport()->mapToGlobal(list.rowRectInViewport(view.listModel().rowOf(item.id)).center());
              view.openContextMenu(item, at);
              if (QMenu* menu = list.contextMenu()) {
                  QCoreApplication::processEvents();
                  stage.addOverlay(menu);
              }
          }},
    Scene{QStringLiteral("list-rename"),
          kSplitSize,
          {},
          [](Stage& stage) {
              fillList(stage);
              SplitDetailLayoutView& view = listLayout(stage);
              view.beginRename(stage.store().items().at(1));
              if (ItemRenameSheet* sheet = view.renameSheet()) {
                  sheet->titleField()->setText(QStringLiteral("部署服务器 SSH 🔑"));
                  QCoreApplication::processEvents();
                  stage.addOverlay(sheet);
              }
          }},
});

}  // namespace
}  // namespace tessarine::screenshots
