#pragma once

#include <QTextEdit>

namespace tessarine {

/// Read-only text whose characters can be selected and copied; wraps anywhere it
/// must, grows to its whole height (the surrounding scroll view scrolls).
class SelectableText final : public QTextEdit {
    Q_OBJECT
public:
    SelectableText(const QString& text, const QFont& font, const QColor& colour, qreal extraLineSpacing,
                   QWidget* parent = nullptr);
    /// Single line, elided on the right when too long (but still selectable in full).
    void setSingleLine(bool singleLine);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    bool m_singleLine = false;
};

}  // namespace tessarine
