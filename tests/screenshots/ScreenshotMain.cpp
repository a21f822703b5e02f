// Draws the panels offscreen with sample data in both appearances, one PNG per
// scene and appearance: tessarine_screenshots <output folder> [name filter].

#include "ScreenshotScenes.h"

#include "app/TessarineApplication.h"
#include "app/views/theme/Appearance.h"
#include "app/views/panel/MainPanelRootView.h"
#include "core/system/GlobalHotKeyManager.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace tessarine::screenshots {

QList<Scene>& allScenes()
{
    static QList<Scene> scenes;
    return scenes;
}

Stage::Stage()
{
    m_fake.clock().setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    m_store = std::make_unique<AppStore>(m_fake.platform(), m_folder.path());
    m_store->monitor().stop();
}

Stage::~Stage()
{
    for (const QPointer<QWidget>& overlay : std::as_const(m_overlays))
        if (overlay)
            overlay->hide();
    delete m_subject;
    m_store.reset();
}

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

/// Lets the views' transitions end (a toast's fade, a pill's ease: each under a quarter
/// of a second), so that a picture shows the state the scene sets, not a moment on the
/// way to it.
void letTransitionsEnd()
{
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The picture of `scene`, or none when it does not show what the scene means to
/// (written to `problem`).
std::optional<QImage> photograph(const Scene& scene, ColorScheme scheme, QString& problem)
{
    GlobalHotKeyManager::shared().resetForTesting();
    // A real palette of the appearance, as a desktop of that appearance gives: menus,
    // sheets and standard buttons follow it as the painted views do.
    Appearance::shared().setDesktopPreference(scheme);
    Stage stage;
    QWidget* subject = scene.build
        ? scene.build(stage)
        : new MainPanelRootView(stage.store(), stage.fake().clock(), stage.fake().pasteboard());
    stage.setSubject(subject);
    subject->setAttribute(Qt::WA_TranslucentBackground);
    subject->setWindowFlags(Qt::FramelessWindowHint);
    subject->setGeometry(QRect(QPoint(0, 0), scene.size));
    subject->show();
    settle();
    if (scene.prepare)
        scene.prepare(stage);
    settle();
    letTransitionsEnd();
    if (scene.check) {
        problem = scene.check(stage);
        if (!problem.isEmpty())
            return std::nullopt;
    }

    QImage image(scene.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    subject->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QPainter painter(&image);
    for (const QPointer<QWidget>& overlay : stage.overlays()) {
        if (!overlay || !overlay->isVisible())
            continue;
        QImage layer(overlay->size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        overlay->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.drawImage(overlay->mapToGlobal(QPoint(0, 0)) - subject->mapToGlobal(QPoint(0, 0)), layer);
    }
    painter.end();
    GlobalHotKeyManager::shared().resetForTesting();
    return image;
}

}  // namespace

}  // namespace tessarine::screenshots

int main(int argc, char** argv)
{
    using namespace tessarine;
    using namespace tessarine::screenshots;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TessarineApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: tessarine_screenshots <output folder> [name filter]\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    const QString filter = arguments.size() > 2 ? arguments.at(2) : QString();
    QTextStream out(stdout);
    for (const Scene& scene : std::as_const(allScenes())) {
        if (!filter.isEmpty() && !scene.name.contains(filter))
            continue;
        for (const auto& [scheme, suffix] :
             {std::pair{ColorScheme::light, "light"}, std::pair{ColorScheme::dark, "dark"}}) {
            const QString file = output.filePath(QStringLiteral("%1-%2.png").arg(scene.name, QLatin1String(suffix)));
            QString problem;
            const std::optional<QImage> picture = photograph(scene, scheme, problem);
            if (!picture) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(problem));
                return 1;
            }
            if (!picture->save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
            out << file << Qt::endl;
        }
    }
    return 0;
}
