#include "app/views/settings/AboutSettingsTab.h"

#include "app/brand/BrandAssetLoader.h"
#include "app/coordinator/AppStore.h"
#include "app/views/donation/DonationFullShowcaseView.h"
#include "app/views/settings/SettingsBindings.h"
#include "app/views/settings/SettingsForm.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/VeskChrome.h"
#include "app/views/theme/VeskTheme.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr int kLogoPoints = 54;
constexpr qreal kLogoRadius = 12;

// A one-point line in the hairline colour of the current appearance.
class HairlineDivider final : public QWidget {
public:
    explicit HairlineDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), VeskTheme::hairlineColor(Appearance::shared().colorScheme()));
    }
};

// The logo clipped to a continuous rounded square.
QPixmap roundedLogo(const QImage& image, qreal devicePixelRatio)
{
    const int side = qRound(kLogoPoints * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(continuousRoundedRect(QRectF(0, 0, side, side), kLogoRadius * devicePixelRatio));
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QPointF((side - scaled.width()) / 2.0, (side - scaled.height()) / 2.0), scaled);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace

AboutSettingsTab::AboutSettingsTab(AppStore& store, SettingsBindings& bindings, QWidget* parent)
    : QWidget(parent), m_store(store), m_bindings(bindings)
{
    auto* tabLayout = new QVBoxLayout(this);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 8, 18, 0);
    header->setSpacing(12);
    m_logo = new QLabel(content);
    m_logo->setObjectName(QStringLiteral("appLogo"));
    m_logo->setFixedSize(kLogoPoints, kLogoPoints);
    header->addWidget(m_logo, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    auto* name = new QLabel(QStringLiteral("Tessarine"), content);
    name->setFont(VeskTheme::systemFont(18, QFont::Bold));
    names->addWidget(name);
    auto* version = new QLabel(QStringLiteral("版本 1.0.0 · 极速原生剪贴板、代码净化与离线 OCR 管理工具"), content);
    version->setFont(VeskTheme::systemFont(12));
    SettingsForm::useSecondaryColour(*version);
    names->addWidget(version);
    header->addLayout(names);
    header->addStretch(1);
    column->addLayout(header);

    m_showcaseSlot = new QWidget(content);
    m_showcaseSlot->setObjectName(QStringLiteral("donationShowcaseSlot"));
    auto* slotLayout = new QVBoxLayout(m_showcaseSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // Without a dismiss callback: completing the donation here closes nothing.
    slotLayout->addWidget(new DonationFullShowcaseView(m_store, {}, m_showcaseSlot));
    column->addWidget(m_showcaseSlot);

    auto* divider = new HairlineDivider(content);
    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(18, 0, 18, 0);
    dividerRow->addWidget(divider);
    column->addLayout(dividerRow);

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(18, 0, 18, 12);
    footer->setSpacing(10);
    auto* donated = new QCheckBox(QStringLiteral("已赞赏（在主面板隐藏首张赞赏二维码卡片）"), content);
    donated->setObjectName(QStringLiteral("hasCompletedDonation"));
    donated->setFont(VeskTheme::systemFont(12.5, QFont::Medium));
    m_bindings.show(donated, &AppSettings::hasCompletedDonation);
    connect(donated, &QCheckBox::toggled, this, [this](bool on) {
        // The setting only: no toast and no change of the selection.
        m_bindings.write([on](AppSettings& s) { s.hasCompletedDonation = on; });
    });
    footer->addWidget(donated);
    auto* qrRow = new QHBoxLayout;
    qrRow->setSpacing(10);
    for (DonationPaymentChannel channel : allDonationPaymentChannels) {
        const QString title = channel == DonationPaymentChannel::wechat ? QStringLiteral("更换微信收款码图片…")
                                                                        : QStringLiteral("更换支付宝收款码图片…");
        auto* button = new QPushButton(title, content);
        button->setObjectName(QStringLiteral("replaceQR.") + rawValue(channel));
        button->setAutoDefault(false);
        button->setFont(VeskTheme::systemFont(11));
        connect(button, &QPushButton::clicked, this, [this, channel] { importCustomQRImage(channel); });
        qrRow->addWidget(button);
    }
    auto* note = new QLabel(
        QStringLiteral("公开发布打包时替换 resources/donation/wechat_qr.png 与 alipay_qr.png 即可内置"), content);
    note->setFont(VeskTheme::systemFont(10.5));
    note->setWordWrap(true);
    SettingsForm::useSecondaryColour(*note);
    qrRow->addWidget(note, 1);
    footer->addLayout(qrRow);
    column->addLayout(footer);
    column->addStretch(1);

    scroll->setWidget(content);
    tabLayout->addWidget(scroll);
    refreshLogo();
}

void AboutSettingsTab::importCustomQRImage(DonationPaymentChannel channel)
{
    DonationQRImport::importCustomQRImage(m_store, channel, window(), m_chooseImage);
}

void AboutSettingsTab::refreshLogo()
{
    const std::optional<QImage> logo = BrandAssetLoader::appLogoImage();
    if (logo)
        m_logo->setPixmap(roundedLogo(*logo, devicePixelRatioF()));
    m_logo->setVisible(logo.has_value());
}

}  // namespace tessarine
