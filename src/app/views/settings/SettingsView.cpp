#include "app/views/settings/SettingsView.h"

#include "app/coordinator/AppStore.h"
#include "app/views/settings/AboutSettingsTab.h"
#include "app/views/settings/GeneralSettingsTab.h"
#include "app/views/settings/PrivacySettingsTab.h"
#include "app/views/settings/SettingsBindings.h"
#include "app/views/settings/ShortcutsSettingsTab.h"
#include "app/views/settings/StorageSettingsTab.h"
#include "app/views/theme/Appearance.h"
#include "app/views/theme/DeferredRefresh.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "app/views/theme/VeskTheme.h"

#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessarine {

namespace {

constexpr int kPadding = 16;
constexpr int kTabIconPixels = 16;

}  // namespace

SettingsView::SettingsView(AppStore& store, SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_store(store), m_bindings(new SettingsBindings(store, this))
{
    setFixedSize(viewWidth, viewHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(false);
    m_general = new GeneralSettingsTab(store, services, *m_bindings);
    m_shortcuts = new ShortcutsSettingsTab(store, services, *m_bindings);
    m_privacy = new PrivacySettingsTab(store, services, *m_bindings);
    m_storage = new StorageSettingsTab(store, services, *m_bindings);
    m_about = new AboutSettingsTab(store, *m_bindings);
    m_tabs->addTab(m_general, QStringLiteral("通用"));
    m_tabs->addTab(m_shortcuts, QStringLiteral("快捷键"));
    m_tabs->addTab(m_privacy, QStringLiteral("隐私与权限"));
    m_tabs->addTab(m_storage, QStringLiteral("存储与清理"));
    m_tabs->addTab(m_about, QStringLiteral("赞赏与关于"));
    layout->addWidget(m_tabs);

    // Every capture reports the clipboard status and the counts: a put-away window shows them
    // when it comes back.
    auto* statusRows = new DeferredRefresh(*this, [this] { m_privacy->refreshStatusRows(); });
    auto* statistics = new DeferredRefresh(*this, [this] { m_storage->refreshStatistics(); });
    connect(&store, &AppStore::isAccessibilityGrantedChanged, statusRows, &DeferredRefresh::request);
    connect(&store, &AppStore::pasteboardPermissionStatusChanged, statusRows, &DeferredRefresh::request);
    connect(&store, &AppStore::storageStatsChanged, statistics, &DeferredRefresh::request);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &SettingsView::applyAppearance);

    applyAppearance();
}

SettingsView::~SettingsView() = default;

bool SettingsView::launchAtLogin() const
{
    return m_general->launchAtLogin();
}

void SettingsView::importCustomQRImage(DonationPaymentChannel channel)
{
    m_about->importCustomQRImage(channel);
}

void SettingsView::setImageChooser(DonationQRImport::FileChooser chooser)
{
    m_about->setImageChooser(std::move(chooser));
}

void SettingsView::pruneNow()
{
    m_storage->pruneNow();
}

void SettingsView::requestClearUnpinnedHistory()
{
    m_storage->requestClearUnpinnedHistory();
}

void SettingsView::showTab(Tab tab)
{
    m_tabs->setCurrentIndex(int(tab));
}

ShortcutRecorderButton& SettingsView::panelRecorder() const
{
    return m_shortcuts->panelRecorder();
}

ShortcutRecorderButton& SettingsView::stackRecorder() const
{
    return m_shortcuts->stackRecorder();
}

ExcludedApplicationsEditor& SettingsView::excludedApplications() const
{
    return m_privacy->excludedApplications();
}

QMessageBox* SettingsView::clearConfirmation() const
{
    return m_storage->clearConfirmation();
}

QWidget& SettingsView::donationShowcaseSlot() const
{
    return m_about->donationShowcaseSlot();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_store.refreshStorageStats();
    m_general->readLoginItem();
    // The keyboard starts on the tab bar, so the arrow keys switch tabs at once.
    m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
}

void SettingsView::applyAppearance()
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    const QColor tabIconColour = VeskTheme::secondaryLabel(scheme);
    const QStringList symbols = {"gearshape"_sym, "command"_sym, "hand.raised.shield"_sym, "internaldrive"_sym,
                                 "heart.fill"_sym};
    for (int index = 0; index < symbols.size(); ++index)
        m_tabs->setTabIcon(index, SymbolGlyphs::icon(symbols.at(index), tabIconColour, kTabIconPixels));

    for (QWidget* widget : findChildren<QWidget*>()) {
        const QString role = widget->property("settingsColour").toString();
        if (role.isEmpty())
            continue;
        QPalette palette = widget->palette();
        QColor colour;
        if (role == QStringLiteral("secondary"))
            colour = VeskTheme::secondaryLabel(scheme);
        else if (role == QStringLiteral("warning"))
            colour = VeskTheme::systemOrange(scheme).darker(scheme == ColorScheme::light ? 130 : 100);
        else if (role == QStringLiteral("destructive"))
            colour = VeskTheme::systemRed(scheme);
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::ButtonText, colour);
        widget->setPalette(palette);
    }

    m_about->refreshLogo();
    m_privacy->refreshStatusRows();
}

}  // namespace tessarine
