#pragma once

#include "app/brand/DonationPaymentChannel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace tessarine {

class AppStore;

/// Replacing a channel's QR image with one the user picks. Main thread.
namespace DonationQRImport {

enum class Outcome {
    cancelled,    ///< No file was chosen; nothing changed.
    unreadable,   ///< The chosen file holds no readable image; nothing changed.
    saved,        ///< The image is stored as the channel's PNG in the custom folder.
    writeFailed,  ///< The PNG could not be written; any earlier replacement stays.
};

/// Asks for one file; none when the user cancels.
using FileChooser = std::function<std::optional<QString>(QWidget* parent)>;

/// The open dialog: one existing image file, modal, kept above the always-on-top panel.
std::unique_ptr<QFileDialog> makeImageDialog(QWidget* parent);
/// Runs makeImageDialog() and answers the chosen file.
std::optional<QString> chooseImageFile(QWidget* parent);

/// Reads the image at `sourcePath` (any readable format) and writes it as PNG to the
/// channel's file in the custom folder of `dataFolder`, replacing an earlier one only
/// once the new file is complete.
Outcome storeCustomQRImage(DonationPaymentChannel channel, const QString& sourcePath, const QString& dataFolder);

/// "已更新微信赞赏二维码图片" and its kind.
QString savedToast(DonationPaymentChannel channel);
/// Said when the chosen image could not be written.
QString writeFailedToast(DonationPaymentChannel channel);

/// The whole replacement: lets the user choose a file, stores it, and on success
/// announces the change (every donation view redraws) and shows the saved toast; a
/// failed write shows the failure toast instead; cancelling or an unreadable file
/// changes nothing and says nothing.
Outcome importCustomQRImage(AppStore& store, DonationPaymentChannel channel, QWidget* dialogParent,
                            const FileChooser& choose = chooseImageFile);

}  // namespace DonationQRImport

}  // namespace tessarine
