#include "app/brand/BrandAssetLoader.h"
#include "app/brand/DonationQRImport.h"
#include "app/coordinator/AppStoreFixture.h"
#include "support/SkipOrFail.h"
#include "support/PrintTo.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tessarine {
namespace {

class DonationQRImportTest : public AppStoreTest {
protected:
    QString donationFolder() const { return dataFolder() + QStringLiteral("/Donation"); }
    QString customPath(DonationPaymentChannel channel) const
    {
        return donationFolder() + QLatin1Char('/') + resourceName(channel) + QStringLiteral(".png");
    }

    /// An image of `size` pixels, left half `colour`, right half white, in `format`.
    QString writeSource(const QString& name, const QColor& colour, QSize size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width() / 2; ++x)
                image.setPixelColor(x, y, colour);
        }
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    DonationQRImport::FileChooser choosing(std::optional<QString> file)
    {
        return [this, file](QWidget*) {
            ++m_dialogsShown;
            return file;
        };
    }

    DonationQRImport::Outcome import(DonationPaymentChannel channel, std::optional<QString> file)
    {
        return DonationQRImport::importCustomQRImage(store(), channel, nullptr, choosing(std::move(file)));
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int m_dialogsShown = 0;
};

TEST_F(DonationQRImportTest, AJpegForWeChatIsStoredAsPngAndAnnounced)
{
    const QString jpeg = writeSource(QStringLiteral("code.jpg"), Qt::black, QSize(120, 80), "JPG");
    QSignalSpy changes(&store(), &AppStore::objectWillChange);

    EXPECT_EQ(import(DonationPaymentChannel::wechat, jpeg), DonationQRImport::Outcome::saved);

    EXPECT_EQ(m_dialogsShown, 1);
    const QString stored = customPath(DonationPaymentChannel::wechat);
    QImageReader reader(stored);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_TRUE(fileBytes(stored).startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(120, 80));
    EXPECT_LT(qGray(image.pixel(10, 40)), 60);
    EXPECT_GT(qGray(image.pixel(110, 40)), 200);
    EXPECT_FALSE(QFileInfo::exists(customPath(DonationPaymentChannel::alipay)));

    EXPECT_GE(changes.count(), 1) << "the views must redraw";
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已更新微信赞赏二维码图片"));
    // The views now load the new image.
    EXPECT_EQ(BrandAssetLoader::qrImage(DonationPaymentChannel::wechat, store().dataFolder()).size(), QSize(120, 80));
}

TEST_F(DonationQRImportTest, AnImportReplacesAnEarlierImageOfTheSameChannel)
{
    EXPECT_EQ(
        import(DonationPaymentChannel::alipay, writeSource(QStringLiteral("a.png"), Qt::red, QSize(40, 40), "PNG")),
        DonationQRImport::Outcome::saved);
    EXPECT_EQ(
        import(DonationPaymentChannel::alipay, writeSource(QStringLiteral("b.bmp"), Qt::blue, QSize(64, 64), "BMP")),
        DonationQRImport::Outcome::saved);
    EXPECT_EQ(QImage(customPath(DonationPaymentChannel::alipay)).size(), QSize(64, 64));
    EXPECT_EQ(store().toastMessage(), QStringLiteral("已更新支付宝二维码图片"));
    EXPECT_EQ(QDir(donationFolder()).entryList(QDir::Files), QStringList{QStringLiteral("alipay_qr.png")})
        << "no temporary file is left behind";
}

struct NothingChangesCase {
    const char* name;
    std::optional<QByteArray> chosenFileBytes;  // none: the dialog was cancelled
    DonationQRImport::Outcome outcome;
    friend void PrintTo(const NothingChangesCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const NothingChangesCase kNothingChanges[] = {
    {"Cancelled", std::nullopt, DonationQRImport::Outcome::cancelled},
    {"TextFile", QByteArray("just some words"), DonationQRImport::Outcome::unreadable},
    {"TruncatedPng", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), DonationQRImport::Outcome::unreadable},
    {"EmptyFile", QByteArray(), DonationQRImport::Outcome::unreadable},
};

class DonationQRImportNothingChanges : public DonationQRImportTest,
                                       public ::testing::WithParamInterface<NothingChangesCase> {};

TEST_P(DonationQRImportNothingChanges, KeepsTheEarlierImageAndSaysNothing)
{
    const NothingChangesCase& c = GetParam();
    const QString earlier = writeSource(QStringLiteral("earlier.png"), Qt::green, QSize(50, 50), "PNG");
    ASSERT_EQ(import(DonationPaymentChannel::wechat, earlier), DonationQRImport::Outcome::saved);
    const QByteArray before = fileBytes(customPath(DonationPaymentChannel::wechat));
    store().setToastMessage(std::nullopt);

    std::optional<QString> chosen;
    if (c.chosenFileBytes) {
        chosen = m_dir.filePath(QStringLiteral("chosen.png"));
        QFile file(*chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*c.chosenFileBytes);
    }
    QSignalSpy changes(&store(), &AppStore::objectWillChange);

    EXPECT_EQ(import(DonationPaymentChannel::wechat, chosen), c.outcome);

    EXPECT_EQ(fileBytes(customPath(DonationPaymentChannel::wechat)), before);
    EXPECT_EQ(store().toastMessage(), std::nullopt);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(customPath(DonationPaymentChannel::alipay)));
}

INSTANTIATE_TEST_SUITE_P(All, DonationQRImportNothingChanges, ::testing::ValuesIn(kNothingChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DonationQRImportTest, CancellingBeforeAnyImportCreatesNoImage)
{
    EXPECT_EQ(import(DonationPaymentChannel::alipay, std::nullopt), DonationQRImport::Outcome::cancelled);
    EXPECT_FALSE(QFileInfo::exists(customPath(DonationPaymentChannel::alipay)));
    EXPECT_EQ(store().toastMessage(), std::nullopt);
}

// A write that fails must not claim success: the failure toast shows instead, and an
// earlier replacement stays intact.
enum class Obstacle { readOnlyFolder, folderAtTheImagePath, fileInPlaceOfTheFolder };

struct WriteFailureCase {
    const char* name;
    Obstacle obstacle;
    friend void PrintTo(const WriteFailureCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const WriteFailureCase kWriteFailures[] = {
    {"ReadOnlyFolder", Obstacle::readOnlyFolder},
    {"FolderAtTheImagePath", Obstacle::folderAtTheImagePath},
    {"FileInPlaceOfTheFolder", Obstacle::fileInPlaceOfTheFolder},
};

// Root writes into read-only folders. While this lives, the calling thread has no
// CAP_DAC_OVERRIDE in its effective set and obeys a folder's mode like any user; an ordinary
// user has no such capability to begin with.
class FolderModesObeyed {
public:
    FolderModesObeyed()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_reduced = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FolderModesObeyed()
    {
        if (m_reduced)
            syscall(SYS_capset, &m_header, m_saved);
    }
    FolderModesObeyed(const FolderModesObeyed&) = delete;
    FolderModesObeyed& operator=(const FolderModesObeyed&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_reduced = false;
};

class DonationQRImportWriteFailure : public DonationQRImportTest,
                                     public ::testing::WithParamInterface<WriteFailureCase> {
protected:
    void TearDown() override
    {
        QFile::setPermissions(donationFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DonationQRImportTest::TearDown();
    }
};

TEST_P(DonationQRImportWriteFailure, ShowsTheFailureToastInsteadOfTheSuccessToast)
{
    const WriteFailureCase& c = GetParam();
    const FolderModesObeyed modesObeyed;
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    QByteArray before;
    switch (c.obstacle) {
    case Obstacle::readOnlyFolder: {
        ASSERT_EQ(import(DonationPaymentChannel::wechat,
                         writeSource(QStringLiteral("earlier.png"), Qt::green, QSize(50, 50), "PNG")),
                  DonationQRImport::Outcome::saved);
        before = fileBytes(customPath(DonationPaymentChannel::wechat));
        ASSERT_TRUE(QFile::setPermissions(donationFolder(), QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(donationFolder() + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            SKIP_OR_FAIL_UNDER_CI("this user writes into read-only folders; the other obstacles cover it");
        }
        break;
    }
    case Obstacle::folderAtTheImagePath:
        ASSERT_TRUE(QDir().mkpath(customPath(DonationPaymentChannel::wechat)));
        break;
    case Obstacle::fileInPlaceOfTheFolder: {
        QFile blocker(donationFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("in the way");
        break;
    }
    }
    store().setToastMessage(std::nullopt);

    const QString source = writeSource(QStringLiteral("new.jpg"), Qt::black, QSize(90, 90), "JPG");
    EXPECT_EQ(import(DonationPaymentChannel::wechat, source), DonationQRImport::Outcome::writeFailed);

    EXPECT_EQ(store().toastMessage(), QStringLiteral("无法保存微信赞赏二维码图片"));
    EXPECT_NE(store().toastMessage(), DonationQRImport::savedToast(DonationPaymentChannel::wechat));
    if (c.obstacle == Obstacle::readOnlyFolder) {
        EXPECT_EQ(fileBytes(customPath(DonationPaymentChannel::wechat)), before);
    }
    EXPECT_FALSE(QFileInfo(customPath(DonationPaymentChannel::wechat)).isFile() && before.isEmpty())
        << "no image may appear where none could be written";
}

INSTANTIATE_TEST_SUITE_P(All, DonationQRImportWriteFailure, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DonationQRImportDialog, OpensOneImageFileAboveTheAlwaysOnTopPanel)
{
    QWidget owner;
    const auto dialog = DonationQRImport::makeImageDialog(&owner);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    ASSERT_EQ(dialog->nameFilters().size(), 1) << "image files only";
    const QString filter = dialog->nameFilters().constFirst();
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.bmp"})
        EXPECT_TRUE(filter.contains(QLatin1StringView(pattern))) << pattern;
    EXPECT_FALSE(filter.contains(QStringLiteral("*.*")));
    EXPECT_FALSE(filter.contains(QStringLiteral("*.txt")));
}

TEST(DonationQRImportDialog, OpensInThePicturesFolderOrElseTheHomeFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const auto openedIn = [] { return QDir(DonationQRImport::makeImageDialog(nullptr)->directory()).canonicalPath(); };

    const QString withoutPictures = openedIn();
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
    const QString withPictures = openedIn();

    qputenv("HOME", previousHome);
    if (previousConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previousConfig);
    EXPECT_EQ(withoutPictures, QDir(home.path()).canonicalPath());
    EXPECT_EQ(withPictures, QDir(home.filePath(QStringLiteral("Pictures"))).canonicalPath());
}

}  // namespace
}  // namespace tessarine
