#include <QApplication>
#include <QPlainTextEdit>
#include <QSaveFile>

#include <cstdio>

// A text window for the paste tests: on every change it writes its whole text to the
// file named by its one argument. Prints "ready" once shown. The window manager focuses
// it as a new window; it never asks for the focus itself: Qt sends that request only once
// the window is mapped, which on a loaded machine came after the test had activated
// another target, and the late request took the focus back before the paste.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString outputPath = QString::fromLocal8Bit(argv[1]);
    QPlainTextEdit edit;
    edit.setWindowTitle(QStringLiteral("Tessarine paste target"));
    edit.resize(480, 240);
    QObject::connect(&edit, &QPlainTextEdit::textChanged, [&] {
        QSaveFile file(outputPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(edit.toPlainText().toUtf8());
            file.commit();
        }
    });
    edit.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
