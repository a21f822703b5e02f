#pragma once

#include <QFrame>
#include <QHash>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <utility>

class QLabel;
class QVBoxLayout;

namespace tessarine {

/// A titled group of settings: the header text over a rounded card holding one control
/// per row, rows parted by hairlines, as a grouped form shows them. Main thread.
class SettingsSection final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSection(const QString& title, QWidget* parent = nullptr);

    /// Appends `row` to the card, below a hairline unless it is the first.
    void addRow(QWidget* row);
    QLabel& header() const { return *m_header; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRowShown(QWidget* row, bool shown);

    QLabel* m_header = nullptr;
    QHash<QWidget*, std::pair<QWidget*, QWidget*>> m_holders;
    QFrame* m_card = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

/// A form tab: its sections one under another in a vertical scroll area.
class SettingsFormPage final : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsFormPage(QWidget* parent = nullptr);

    void addSection(SettingsSection* section);

private:
    QVBoxLayout* m_sections = nullptr;
};

namespace SettingsForm {

/// A row of a leading label, a flexible space and `trailing`.
QWidget* labelledRow(const QString& label, QWidget* trailing);
/// A row of a title over a caption-size subtitle in the secondary colour, a flexible
/// space and `trailing`.
QWidget* titledRow(const QString& title, const QString& subtitle, QWidget* trailing);
/// A caption-size text in the secondary colour that wraps.
QLabel* noteLabel(const QString& text);
/// A label for a control's refusal or warning: wraps, hidden while empty.
QLabel* messageLabel();
/// Shows `text` in a message label, or hides it when empty.
void showMessage(QLabel& label, const QString& text);
/// The label's colour role as the secondary text colour of the current palette.
void useSecondaryColour(QWidget& widget);
/// A count with thousands separators, "10,000", whatever the locale.
QString groupedNumber(qint64 value);

}  // namespace SettingsForm

}  // namespace tessarine
