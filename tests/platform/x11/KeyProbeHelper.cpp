#include "platform/x11/X11HotKeyBackend.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

using tessarine::HotKeyCombo;
using tessarine::X11HotKeyBackend;

// A program of its own that reads the keyboard once, at start, as Tessarine does.
//   map CODE...    prints "NATIVE BACK" per settings key code (0 and -1 when none), exits
//   hotkey CODE    registers Alt+CODE, prints "ready", exits 0 on its first press
//                  ("pressed"), 1 after ten seconds without one
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    X11HotKeyBackend backend;
    if (std::strcmp(argv[1], "map") == 0) {
        for (int i = 2; i < argc; ++i) {
            const auto native = backend.nativeKeyForKeyCode(static_cast<quint32>(std::atol(argv[i])));
            const auto back = native ? backend.keyCodeForNativeKey(*native) : std::nullopt;
            std::printf("%u %lld\n", native.value_or(0), back ? static_cast<long long>(*back) : -1LL);
        }
        return 0;
    }
    if (std::strcmp(argv[1], "hotkey") != 0)
        return 2;
    const HotKeyCombo combo{static_cast<quint32>(std::atol(argv[2])), HotKeyCombo::optionModifier};
    if (!backend.registerHotKey(1, combo))
        return 3;
    backend.setPressHandler([](quint32) {
        std::printf("pressed\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
