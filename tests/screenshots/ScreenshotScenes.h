#pragma once

#include "app/coordinator/AppStore.h"
#include "platform/fake/FakePlatform.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/system/PasteStackController.h"
#include "core/system/DirectPasteService.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

namespace tessarine::screenshots {

/// Everything one scene draws with: a coordinator over the fake desktop and a
/// history in a temporary folder, and the widget being photographed.
class Stage {
public:
    Stage();
    ~Stage();

    FakePlatform& fake() { return m_fake; }
    AppStore& store() { return *m_store; }
    /// The widget of the scene, shown at the scene's size at the origin, inside a
    /// window of that size as the panel's root view is inside the panel.
    QWidget* subject() const { return m_subject; }
    /// Takes `subject` and the window it is shown in.
    void setSubject(QWidget* subject, QWidget* window)
    {
        m_subject = subject;
        m_window = window;
    }
    /// Adds a window drawn over the subject at its screen position (a popover, a menu).
    void addOverlay(QWidget* window) { m_overlays << window; }
    const QList<QPointer<QWidget>>& overlays() const { return m_overlays; }

private:
    QTemporaryDir m_folder;
    FakePlatform m_fake;
    std::unique_ptr<AppStore> m_store;
    QWidget* m_subject = nullptr;
    QWidget* m_window = nullptr;
    QList<QPointer<QWidget>> m_overlays;
};

/// One picture: `name` becomes build/screenshots/<name>-light.png and -dark.png.
struct Scene {
    QString name;
    QSize size;
    /// Builds the widget to photograph; the clipboard panel's root view when empty.
    std::function<QWidget*(Stage&)> build;
    /// Brings the coordinator and the widget into the state to show; runs after build.
    std::function<void(Stage&)> prepare;
    /// What the picture must show, looked at just before it is taken: empty when it
    /// does, else what is wrong. The program fails on a picture that does not.
    std::function<QString(Stage&)> check = {};
};

/// The check of a scene of the panel in the deck layout: empty when every card in view
/// shows whole and the footer lies inside the picture.
QString wholeDeckWithFooter(Stage& stage);

/// Every scene of every view, in the order registered.
QList<Scene>& allScenes();

/// Registers scenes from a file's static initialiser:
///   static SceneRegistration registration({Scene{...}, Scene{...}});
struct SceneRegistration {
    explicit SceneRegistration(const QList<Scene>& scenes) { allScenes() << scenes; }
};

}  // namespace tessarine::screenshots
