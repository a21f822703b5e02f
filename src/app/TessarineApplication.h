#pragma once

#include <QApplication>

class QTranslator;

#include <functional>

namespace tessarine {

/// The program's application object: Qt's own texts are Chinese and every font prefers
/// the Simplified Chinese face, whatever the locale; an exception that would reach the
/// event loop ends the program with a clear message instead of unwinding through Qt.
class TessarineApplication final : public QApplication {
    Q_OBJECT

public:
    /// Exit code of a program ended by an unexpected exception.
    static constexpr int unexpectedErrorExitCode = 70;

    TessarineApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    /// Runs one event delivery. An exception out of it is written to the standard error
    /// and the log, and ends the process at once with unexpectedErrorExitCode: the state
    /// it leaves behind cannot be trusted, and Qt cannot unwind through its own frames.
    static bool deliverOrEnd(const std::function<bool()>& deliver);

    /// Installs Qt's own Chinese texts (file dialogs, message-box buttons, text-field
    /// menus), so that the toolkit speaks the interface's language whatever the
    /// system's locale. Returns the installed translator, owned by the application;
    /// null when Qt's translation files are not installed.
    static QTranslator* installQtChineseTranslations();
};

}  // namespace tessarine
