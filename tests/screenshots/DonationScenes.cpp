// Scenes of the donation views: the list row with the inspector's showcase, the deck
// card with its zoom popover, replaced images and the thanks (the About tab is a
// settings scene).

#include "ScreenshotScenes.h"

#include "app/brand/BrandAssetLoader.h"
#include "app/views/theme/Appearance.h"
#include "app/views/donation/BottomDeckDonationCardView.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/panel/MainPanelRootView.h"
#include "app/views/theme/VeskChrome.h"
#include "support/SampleHistory.h"

#include <QPainter>

namespace tessarine::screenshots {
namespace {

/// The panel's backdrop, as a stand-in for the window the views sit in.
class Backdrop final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        VeskPanelBackdrop::paint(painter, QRectF(rect()), Appearance::shared().colorScheme());
    }
};

const QSize kSplitSize(900, 540);
const QSize kZoomSize(520, 640);
const QRect kZoomCard(117, 360, BottomDeckDonationCardView::cardWidth, 262);

BottomDeckDonationCardView* cardIn(Stage& stage)
{
    return stage.subject()->findChild<BottomDeckDonationCardView*>();
}

/// Replacement images as a user might choose them: not square, not codes.
void replaceImages(Stage& stage)
{
    const auto write = [&](DonationPaymentChannel channel, int width, int height, QColor from, QColor to) {
        QImage image;
        image.loadFromData(sample::pngBytes(width, height, from, to), "PNG");
        image.save(BrandAssetLoader::customQRImagePath(channel, stage.store().dataFolder()), "PNG");
    };
    write(DonationPaymentChannel::wechat, 300, 200, QColor(7, 193, 96), QColor(240, 250, 244));
    write(DonationPaymentChannel::alipay, 240, 360, QColor(22, 119, 255), QColor(236, 244, 255));
    stage.store().announceChange();
}

void setCompleted(Stage& stage)
{
    AppSettings settings = stage.store().settings();
    settings.hasCompletedDonation = true;
    stage.store().setSettings(settings);
}

const SceneRegistration registration({
    Scene{QStringLiteral("donation-list-selected"),
          kSplitSize,
          {},
          [](Stage& stage) {
              sample::fillMixedHistory(stage.fake(), stage.store());
              stage.store().setSelectedItemID(AppStore::donationSentinelID);
          }},
    Scene{QStringLiteral("donation-deck"),
          QSize(1280, 336),
          {},
          [](Stage& stage) {
              sample::fillMixedHistory(stage.fake(), stage.store());
              stage.store().toggleLayoutMode();
          },
          wholeDeckWithFooter},
    Scene{QStringLiteral("donation-deck-zoom"), kZoomSize,
          [](Stage& stage) -> QWidget* {
              auto* host = new Backdrop;
              auto* card = new BottomDeckDonationCardView(stage.store(), host);
              card->setGeometry(kZoomCard);
              return host;
          },
          [](Stage& stage) {
              BottomDeckDonationCardView* card = cardIn(stage);
              card->setShowZoomPopover(true);
              stage.addOverlay(card->zoomPopover());
          }},
    Scene{QStringLiteral("donation-custom-images"), kZoomSize,
          [](Stage& stage) -> QWidget* {
              auto* host = new Backdrop;
              auto* card = new BottomDeckDonationCardView(stage.store(), host);
              card->setGeometry(kZoomCard);
              auto* showcase = new DonationFullShowcaseView(stage.store(), {}, host);
              showcase->setGeometry(40, 10, 440, 330);
              return host;
          },
          replaceImages},
    Scene{QStringLiteral("donation-showcase-done"), QSize(560, 440),
          [](Stage& stage) -> QWidget* {
              auto* host = new Backdrop;
              auto* showcase = new DonationFullShowcaseView(stage.store(), {}, host);
              showcase->setGeometry(0, 0, 560, 440);
              return host;
          },
          setCompleted},
});

}  // namespace
}  // namespace tessarine::screenshots
