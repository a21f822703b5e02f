#include "app/TessarineApplication.h"

#include "app/views/theme/VeskTheme.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace tessarine {

namespace {

[[noreturn]] void endWithUnexpectedError(const char* what)
{
    // The message names the error only; exceptions of ours carry no clipboard content. Written
    // once, straight to the error stream: out of memory, the logging framework may not manage.
    std::fprintf(stderr, "Tessarine stopped after an unexpected error: %s\n", what);
    std::fflush(stderr);
    std::_Exit(TessarineApplication::unexpectedErrorExitCode);
}

}  // namespace

TessarineApplication::TessarineApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The interface speaks Chinese whatever the system's locale: so do Qt's own dialogs and
    // menus, in the same face as the rest.
    installQtChineseTranslations();
    VeskTheme::useSimplifiedChineseFaces();
}

bool TessarineApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverOrEnd([&] { return QApplication::notify(receiver, event); });
}

bool TessarineApplication::deliverOrEnd(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const std::exception& error) {
        endWithUnexpectedError(error.what());
    } catch (...) {
        endWithUnexpectedError("an exception of unknown type");
    }
}

QTranslator* TessarineApplication::installQtChineseTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace tessarine
