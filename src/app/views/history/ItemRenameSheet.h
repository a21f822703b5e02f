#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tessarine {

/// The sheet that renames one history item: a heading, the title field and the two
/// buttons "取消" and "保存". A window of its own above the floating panel (whose key
/// map it therefore never reaches). It binds no keys: Return in the field neither
/// saves nor pastes, and neither button is a default or cancel button.
class ItemRenameSheet final : public QWidget {
    Q_OBJECT
public:
    /// `panel`: the window the sheet belongs to and is placed over.
    ItemRenameSheet(const QString& draftTitle, QWidget* panel);

    QLineEdit* titleField() const { return m_field; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

    /// Shows the sheet centred near the top of its panel, with the keyboard in the field.
    void present();

Q_SIGNALS:
    void draftTitleChanged(const QString& text);
    void cancelled();
    void saved(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_field;
    QPushButton* m_cancel;
    QPushButton* m_save;
    bool m_answered = false;
};

}  // namespace tessarine
