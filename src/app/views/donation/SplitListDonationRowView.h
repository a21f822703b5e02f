#pragma once

#include "app/brand/DonationPaymentChannel.h"
#include "app/views/theme/VeskTheme.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tessarine {

class AppStore;
class DonationButton;

/// The list layout's first row while the donation card is shown: a heart badge, the
/// two payment services by name, and a button that completes the donation. A click
/// anywhere else on the row calls `onSelect`; the owner says whether it is selected.
class SplitListDonationRowView final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 9;
    static constexpr qreal badgeSide = 28;

    SplitListDonationRowView(AppStore& store, bool isSelected, std::function<void()> onSelect,
                             QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    /// The owner's selection changed; repaints with the stronger or the quiet pink.
    void setSelected(bool selected);

    DonationButton* removeButton() const { return m_removeButton; }
    /// The background and border opacities of the pink as painted now.
    qreal backgroundOpacity() const { return backgroundOpacity(m_isSelected); }
    static qreal backgroundOpacity(bool selected) { return selected ? 0.2 : 0.07; }
    qreal borderOpacity() const { return m_isSelected ? 0.55 : 0.22; }
    /// The pink a row is filled with, selected or not.
    static QColor rowFill(bool selected, ColorScheme scheme);
    /// The colour a service's name is written in on a row, selected or not.
    static QColor serviceColor(DonationPaymentChannel channel, bool selected, ColorScheme scheme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qreal textBlockHeight() const;

    QPointer<AppStore> m_store;
    bool m_isSelected;
    std::function<void()> m_onSelect;
    DonationButton* m_removeButton;
};

}  // namespace tessarine
