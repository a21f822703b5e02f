#include "app/brand/DonationQRImport.h"

#include "app/brand/BrandAssetLoader.h"
#include "app/coordinator/AppStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace tessarine::DonationQRImport {

std::unique_ptr<QFileDialog> makeImageDialog(QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("选择二维码图片"));
    // Qt's own dialog, so that the stay-on-top hint below is honoured by every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Where a person keeps pictures, not wherever the program happened to be started.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    dialog->setDirectory(!pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    patterns.removeDuplicates();
    dialog->setNameFilter(QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' '))));
    dialog->setWindowModality(Qt::ApplicationModal);
    // The clipboard panel stays on top; the dialog must not open behind it.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return dialog;
}

std::optional<QString> chooseImageFile(QWidget* parent)
{
    const std::unique_ptr<QFileDialog> dialog = makeImageDialog(parent);
    dialog->raise();
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.constFirst().isEmpty())
        return std::nullopt;
    return files.constFirst();
}

Outcome storeCustomQRImage(DonationPaymentChannel channel, const QString& sourcePath, const QString& dataFolder)
{
    QImageReader reader(sourcePath);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return Outcome::unreadable;

    // Written beside the destination and renamed over it only when complete, so a
    // failure never leaves a half-written image in place of a good one.
    const QString destination = BrandAssetLoader::customQRImagePath(channel, dataFolder);
    if (destination.isEmpty())
        return Outcome::writeFailed;
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::writeFailed;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return Outcome::writeFailed;
    }
    return file.commit() ? Outcome::saved : Outcome::writeFailed;
}

QString savedToast(DonationPaymentChannel channel)
{
    return QStringLiteral("已更新") + title(channel) + QStringLiteral("二维码图片");
}

QString writeFailedToast(DonationPaymentChannel channel)
{
    return QStringLiteral("无法保存") + title(channel) + QStringLiteral("二维码图片");
}

Outcome importCustomQRImage(AppStore& store, DonationPaymentChannel channel, QWidget* dialogParent,
                            const FileChooser& choose)
{
    const std::optional<QString> chosen = choose(dialogParent);
    if (!chosen)
        return Outcome::cancelled;
    const Outcome outcome = storeCustomQRImage(channel, *chosen, store.dataFolder());
    switch (outcome) {
    case Outcome::saved:
        store.announceChange();
        store.showToast(savedToast(channel));
        break;
    case Outcome::writeFailed:
        store.showToast(writeFailedToast(channel));
        break;
    case Outcome::cancelled:
    case Outcome::unreadable:
        break;
    }
    return outcome;
}

}  // namespace tessarine::DonationQRImport
