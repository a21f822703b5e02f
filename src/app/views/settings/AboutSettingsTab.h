#pragma once

#include "app/brand/DonationQRImport.h"

#include <QWidget>

class QLabel;

namespace tessarine {

class AppStore;
class SettingsBindings;

/// The "赞赏与关于" tab: the logo, name and version, the donation showcase, the donation switch
/// and the replacement of the two payment codes. Main thread.
class AboutSettingsTab final : public QWidget {
    Q_OBJECT
public:
    AboutSettingsTab(AppStore& store, SettingsBindings& bindings, QWidget* parent = nullptr);

    /// The widget that holds the donation showcase.
    QWidget& donationShowcaseSlot() const { return *m_showcaseSlot; }
    /// Lets the user choose an image that replaces the channel's donation QR code.
    void importCustomQRImage(DonationPaymentChannel channel);
    /// How the replacement image is chosen (tests); the open dialog by default.
    void setImageChooser(DonationQRImport::FileChooser chooser) { m_chooseImage = std::move(chooser); }
    /// Draws the logo for the current screen, or hides it when there is none.
    void refreshLogo();

private:
    AppStore& m_store;
    SettingsBindings& m_bindings;
    QLabel* m_logo = nullptr;
    QWidget* m_showcaseSlot = nullptr;
    DonationQRImport::FileChooser m_chooseImage = DonationQRImport::chooseImageFile;
};

}  // namespace tessarine
