// Scenes of the settings window's view: each tab, the recorder at work, the excluded
// applications with a refusal, and the storage figures.

#include "ScreenshotScenes.h"

#include "app/coordinator/SettingsServices.h"
#include "app/views/settings/ExcludedApplicationsEditor.h"
#include "app/views/settings/SettingsView.h"
#include "app/views/settings/ShortcutRecorderButton.h"
#include "app/views/theme/SymbolGlyphs.h"
#include "support/SampleHistory.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace tessarine::screenshots {
namespace {

const QSize kSettingsSize(SettingsView::viewWidth, SettingsView::viewHeight);

SettingsView& settings(Stage& stage)
{
    return *static_cast<SettingsView*>(stage.subject());
}

std::function<QWidget*(Stage&)> buildOn(SettingsView::Tab tab)
{
    return [tab](Stage& stage) {
        auto* view = new SettingsView(stage.store(), stage.store().settingsServices());
        view->setAutoFillBackground(true);
        view->showTab(tab);
        return view;
    };
}

void scrollToEnd(Stage& stage)
{
    // The page grows with what the view just showed; lay it out before scrolling.
    QCoreApplication::processEvents();
    // Each tab holds its scrolling page.
    auto* page = settings(stage).tabs().currentWidget()->findChild<QAbstractScrollArea*>();
    if (page)
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
}

void changeSettings(Stage& stage, const std::function<void(AppSettings&)>& change)
{
    AppSettings value = stage.store().settings();
    change(value);
    stage.store().setSettings(value);
}

const SceneRegistration registration({
    Scene{QStringLiteral("settings-general"), kSettingsSize, buildOn(SettingsView::Tab::general), {}},
    Scene{QStringLiteral("settings-shortcuts"), kSettingsSize, buildOn(SettingsView::Tab::shortcuts), {}},
    Scene{QStringLiteral("settings-shortcuts-recording"), kSettingsSize, buildOn(SettingsView::Tab::shortcuts),
          [](Stage& stage) {
              // The panel's recorder waits for keys while the stack's has just refused a
              // combination that another program holds.
              stage.fake().hotKeys().takeByOtherClient(HotKeyCombo{40, 768});
              settings(stage).panelRecorder().startRecording();
              settings(stage).stackRecorder().startRecording();
              QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
              QCoreApplication::sendEvent(&settings(stage).stackRecorder().button(), &press);
          }},
    Scene{QStringLiteral("settings-privacy"), kSettingsSize, buildOn(SettingsView::Tab::privacy),
          [](Stage& stage) {
              stage.fake().keys().setTrusted(false);
              stage.store().refreshStatus();
          }},
    Scene{QStringLiteral("settings-privacy-excluded"), kSettingsSize, buildOn(SettingsView::Tab::privacy),
          [](Stage& stage) {
              stage.fake().appIcons().install(QStringLiteral("org.keepassxc.KeePassXC"),
                                              SymbolGlyphs::icon("key.fill"_sym, QColor(0x6c, 0xc0, 0x4a), 36));
              changeSettings(stage, [](AppSettings& s) {
                  s.excludedBundleIDs = {QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("1password"),
                                         QStringLiteral("com.bitwarden.desktop")};
              });
              ExcludedApplicationsEditor& editor = settings(stage).excludedApplications();
              editor.inputField().setText(QStringLiteral("org.example 笔记"));
              editor.addTypedApplication();
              scrollToEnd(stage);
          }},
    Scene{QStringLiteral("settings-storage"), kSettingsSize, buildOn(SettingsView::Tab::storage),
          [](Stage& stage) {
              sample::fillMixedHistory(stage.fake(), stage.store());
              stage.store().refreshStorageStats();
          }},
    Scene{QStringLiteral("settings-storage-out-of-range"), kSettingsSize, buildOn(SettingsView::Tab::storage),
          [](Stage& stage) {
              changeSettings(stage, [](AppSettings& s) {
                  s.maxHistoryCount = 3000;
                  s.retentionDays = 0;
              });
          }},
    Scene{QStringLiteral("settings-about"), kSettingsSize, buildOn(SettingsView::Tab::about), {}},
});

}  // namespace
}  // namespace tessarine::screenshots
