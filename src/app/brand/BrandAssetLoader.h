#pragma once

#include "app/brand/DonationPaymentChannel.h"

#include <QImage>
#include <QString>

#include <optional>

namespace tessarine {

/// Where the logo and the donation QR images come from. Stateless and uncached:
/// every call looks again, so a replaced or deleted file shows at the next redraw.
/// Main thread (the logo's fallback reads the application's window icon).
namespace BrandAssetLoader {

/// The bundled resources: the logo and any packaged QR images.
inline constexpr char logoResourceFolder[] = ":/icons";
inline constexpr char qrResourceFolder[] = ":/donation";
/// Logical size of a generated code.
inline constexpr int generatedQRPoints = 220;
/// Pixels per module of a generated code, before the logical size applies.
inline constexpr int generatedQRModulePixels = 10;
/// Light modules around a generated code.
inline constexpr int generatedQRQuietModules = 2;

/// "TessarineLogo.png" of `resourceFolder`; else the application's window icon;
/// none only when there is neither.
std::optional<QImage> appLogoImage(const QString& resourceFolder = QLatin1StringView(logoResourceFolder));

/// "<dataFolder>/Donation", the folder of the user's replacement images, created
/// (with any missing parents) when missing; a failure to create it is not reported.
/// `dataFolder` is the program's own data folder, the history's ("…/Tessarine").
/// Empty, and nothing is created, when `dataFolder` is empty.
QString customDonationDirectory(const QString& dataFolder);

/// Path of the channel's replacement image in the custom folder ("wechat_qr.png");
/// empty without a data folder.
QString customQRImagePath(DonationPaymentChannel channel, const QString& dataFolder);

/// The image to show for the channel; never null. The first that loads wins: the
/// custom file, the resource "<resourceName>" with "png", "jpg" or "jpeg", then a
/// generated code of the channel's fallback address.
QImage qrImage(DonationPaymentChannel channel, const QString& dataFolder,
               const QString& resourceFolder = QLatin1StringView(qrResourceFolder));

/// A QR code of `text` at correction level M: black modules on white, square, drawn
/// at 220 × 220 logical pixels (its device pixel ratio carries the difference). When
/// the text cannot be encoded, the "qrcode" symbol as a placeholder image.
QImage generateVectorQR(const QString& text);

}  // namespace BrandAssetLoader

}  // namespace tessarine
