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

// Gives the widgets that ask for a colour role its shade in the current appearance.
void applyColours(QWidget& root)
{
    const ColorScheme scheme = Appearance::shared().colorScheme();
    for (QWidget* widget : root.findChildren<QWidget*>()) {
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
}

}  // namespace

SettingsView::SettingsView(AppStore& store, SettingsServices& services, QWidget* parent)
    : QWidget(parent), m_store(store), m_services(services), m_bindings(new SettingsBindings(store, this))
{
    setFixedSize(viewWidth, viewHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(false);
    const QStringList titles = {QStringLiteral("通用"), QStringLiteral("快捷键"), QStringLiteral("隐私与权限"),
                                QStringLiteral("存储与清理"), QStringLiteral("赞赏与关于")};
    for (const QString& title : titles) {
        auto* page = new QWidget;
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        m_pages.append(page);
        m_tabs->addTab(page, title);
    }
    layout->addWidget(m_tabs);
    // A tab's view is built as the tab first shows: most starts never open this window.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && isVisible())
            tabView(Tab(index));
    });

    // Every capture reports the clipboard status and the counts: a put-away window shows them
    // when it comes back. A tab not built yet reads them as it is built.
    auto* statusRows = new DeferredRefresh(*this, [this] {
        if (m_privacy != nullptr)
            m_privacy->refreshStatusRows();
    });
    auto* statistics = new DeferredRefresh(*this, [this] {
        if (m_storage != nullptr)
            m_storage->refreshStatistics();
    });
    connect(&store, &AppStore::isAccessibilityGrantedChanged, statusRows, &DeferredRefresh::request);
    connect(&store, &AppStore::pasteboardPermissionStatusChanged, statusRows, &DeferredRefresh::request);
    connect(&store, &AppStore::storageStatsChanged, statistics, &DeferredRefresh::request);
    connect(&Appearance::shared(), &Appearance::colorSchemeChanged, this, &SettingsView::applyAppearance);

    applyAppearance();
}

SettingsView::~SettingsView() = default;

bool SettingsView::launchAtLogin()
{
    return general().launchAtLogin();
}

void SettingsView::importCustomQRImage(DonationPaymentChannel channel)
{
    about().importCustomQRImage(channel);
}

void SettingsView::setImageChooser(DonationQRImport::FileChooser chooser)
{
    about().setImageChooser(std::move(chooser));
}

void SettingsView::pruneNow()
{
    storage().pruneNow();
}

void SettingsView::requestClearUnpinnedHistory()
{
    storage().requestClearUnpinnedHistory();
}

void SettingsView::showTab(Tab tab)
{
    tabView(tab);
    m_tabs->setCurrentIndex(int(tab));
}

QWidget& SettingsView::tabView(Tab tab)
{
    switch (tab) {
    case Tab::general:
        return general();
    case Tab::shortcuts:
        return shortcuts();
    case Tab::privacy:
        return privacy();
    case Tab::storage:
        return storage();
    case Tab::about:
        return about();
    }
    Q_UNREACHABLE();
}

bool SettingsView::isTabBuilt(Tab tab) const
{
    return m_pages.at(int(tab))->layout()->count() > 0;
}

namespace {

// The tab view in `slot`, built into its page at the first call, in the current appearance,
// and shown if the page is on screen.
template <typename View, typename... Arguments>
View& builtOnce(View*& slot, QWidget& page, Arguments&... arguments)
{
    if (slot == nullptr) {
        slot = new View(arguments...);
        page.layout()->addWidget(slot);
        applyColours(*slot);
        if (page.isVisible())
            slot->show();
    }
    return *slot;
}

}  // namespace

GeneralSettingsTab& SettingsView::general()
{
    return builtOnce(m_general, *m_pages.at(int(Tab::general)), m_store, m_services, *m_bindings);
}

ShortcutsSettingsTab& SettingsView::shortcuts()
{
    return builtOnce(m_shortcuts, *m_pages.at(int(Tab::shortcuts)), m_store, m_services, *m_bindings);
}

PrivacySettingsTab& SettingsView::privacy()
{
    return builtOnce(m_privacy, *m_pages.at(int(Tab::privacy)), m_store, m_services, *m_bindings);
}

StorageSettingsTab& SettingsView::storage()
{
    return builtOnce(m_storage, *m_pages.at(int(Tab::storage)), m_store, m_services, *m_bindings);
}

AboutSettingsTab& SettingsView::about()
{
    return builtOnce(m_about, *m_pages.at(int(Tab::about)), m_store, *m_bindings);
}

ShortcutRecorderButton& SettingsView::panelRecorder()
{
    return shortcuts().panelRecorder();
}

ShortcutRecorderButton& SettingsView::stackRecorder()
{
    return shortcuts().stackRecorder();
}

ExcludedApplicationsEditor& SettingsView::excludedApplications()
{
    return privacy().excludedApplications();
}

QMessageBox* SettingsView::clearConfirmation() const
{
    return m_storage != nullptr ? m_storage->clearConfirmation() : nullptr;
}

QWidget& SettingsView::donationShowcaseSlot()
{
    return about().donationShowcaseSlot();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_store.refreshStorageStats();
    // A tab view built now reads the login item itself.
    if (m_general != nullptr)
        m_general->readLoginItem();
    tabView(Tab(m_tabs->currentIndex()));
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

    applyColours(*this);

    if (m_about != nullptr)
        m_about->refreshLogo();
    if (m_privacy != nullptr)
        m_privacy->refreshStatusRows();
}

}  // namespace tessarine
