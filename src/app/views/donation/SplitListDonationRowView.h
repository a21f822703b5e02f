#pragma once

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
    qreal backgroundOpacity() const { return m_isSelected ? 0.2 : 0.07; }
    qreal borderOpacity() const { return m_isSelected ? 0.55 : 0.22; }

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
