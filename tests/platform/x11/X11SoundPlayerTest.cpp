#include "platform/x11/X11SoundPlayer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessarine {
namespace {

quint32 le32(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint16 le16(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

TEST(X11SoundPlayer, TinkIsAShortMonoPcmWaveFile)
{
    const QByteArray wav = X11SoundPlayer::tinkWaveData();
    ASSERT_GT(wav.size(), 44);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(le32(wav, 4), quint32(wav.size() - 8));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(le16(wav, 20), 1);  // PCM
    EXPECT_EQ(le16(wav, 22), 1);  // mono
    EXPECT_EQ(le32(wav, 24), 44100u);
    EXPECT_EQ(le16(wav, 34), 16);  // bits per sample
    EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
    const quint32 dataBytes = le32(wav, 40);
    EXPECT_EQ(dataBytes, quint32(wav.size() - 44));
    const double seconds = dataBytes / 2.0 / 44100.0;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 0.5);

    int peak = 0;
    for (int offset = 44; offset + 1 < wav.size(); offset += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + offset))));
    EXPECT_GT(peak, 3000) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";
}

/// Puts a stand-in "paplay" first on PATH that logs each file it is asked to play.
class X11SoundPlayerWithPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_log = m_dir.filePath(QStringLiteral("played.log"));
        const QString script = m_dir.filePath(QStringLiteral("paplay"));
        const QString head = QStandardPaths::findExecutable(QStringLiteral("head"));
        ASSERT_FALSE(head.isEmpty());
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("#!/bin/sh\n'%2' -c 4 \"$1\" >> '%1'\necho \" $1\" >> '%1'\n").arg(m_log, head).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }

    void TearDown() override { qputenv("PATH", m_oldPath); }

    QString waitForLog()
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QFile log(m_log);
            if (log.open(QIODevice::ReadOnly)) {
                const QByteArray content = log.readAll();
                if (content.endsWith('\n'))
                    return QString::fromUtf8(content);
            }
            QThread::msleep(20);
        }
        return {};
    }

    QTemporaryDir m_dir;
    QString m_log;
    QByteArray m_oldPath;
};

TEST_F(X11SoundPlayerWithPlayer, PlaysTinkThroughTheDesktopSoundPlayer)
{
    X11SoundPlayer player;
    player.playSystemSound(QStringLiteral("Tink"));
    const QString log = waitForLog();
    ASSERT_FALSE(log.isEmpty()) << "the player was not started";
    EXPECT_TRUE(log.startsWith(QStringLiteral("RIFF "))) << log.toStdString();
    EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral(".wav"))) << log.toStdString();
}

TEST_F(X11SoundPlayerWithPlayer, IgnoresSoundsItDoesNotHave)
{
    X11SoundPlayer player;
    player.playSystemSound(QStringLiteral("Glass"));
    player.playSystemSound(QStringLiteral("Tink"));
    const QString log = waitForLog();
    // Only the second request reached the player.
    EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << log.toStdString();
}

}  // namespace
}  // namespace tessarine
