#include "platform/x11/X11SoundPlayer.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

#include <cmath>
#include <numbers>

namespace tessarine {

namespace {

constexpr int kSampleRate = 44100;

void appendLE16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLE32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void ringBell()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;
    XBell(x11->display(), 0);
    XFlush(x11->display());
}

}  // namespace

X11SoundPlayer::X11SoundPlayer() = default;
X11SoundPlayer::~X11SoundPlayer() = default;

QByteArray X11SoundPlayer::tinkWaveData()
{
    // 0.15 s of two bright partials with a fast exponential decay.
    const int frames = kSampleRate * 15 / 100;
    QByteArray pcm;
    pcm.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kSampleRate;
        const double envelope = std::exp(-t * 32.0) * std::min(1.0, t * 2000.0);
        const double wave =
            0.7 * std::sin(2 * std::numbers::pi * 3520.0 * t) + 0.3 * std::sin(2 * std::numbers::pi * 5280.0 * t);
        const auto sample = static_cast<qint16>(std::lround(wave * envelope * 0.35 * 32767.0));
        appendLE16(pcm, static_cast<quint16>(sample));
    }

    QByteArray wav;
    wav.append("RIFF");
    appendLE32(wav, quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    appendLE32(wav, 16);  // fmt chunk size
    appendLE16(wav, 1);   // PCM
    appendLE16(wav, 1);   // mono
    appendLE32(wav, kSampleRate);
    appendLE32(wav, kSampleRate * 2);  // byte rate
    appendLE16(wav, 2);                // block align
    appendLE16(wav, 16);               // bits per sample
    wav.append("data");
    appendLE32(wav, quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

QString X11SoundPlayer::tinkFilePath()
{
    if (!m_tinkFile) {
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tessarine-tink-XXXXXX.wav"));
        if (!file->open())
            return {};
        const QByteArray data = tinkWaveData();
        if (file->write(data) != data.size() || !file->flush())
            return {};
        m_tinkFile = std::move(file);
    }
    return m_tinkFile->fileName();
}

void X11SoundPlayer::playSystemSound(const QString& name)
{
    if (name != QLatin1String("Tink"))
        return;
    const QString path = tinkFilePath();
    if (!path.isEmpty()) {
        struct Player {
            const char* program;
            QStringList arguments;
        };
        const Player players[] = {
            {"paplay", {}},
            {"pw-play", {}},
            {"aplay", {QStringLiteral("-q")}},
        };
        for (const auto& player : players) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player.program));
            if (program.isEmpty())
                continue;
            if (QProcess::startDetached(program, QStringList(player.arguments) << path))
                return;
        }
    }
    ringBell();
}

}  // namespace tessarine
