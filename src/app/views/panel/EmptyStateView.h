#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace tessarine {

class AppStore;
class SymbolView;

/// What the content area shows when there is nothing to list: a badge, a title and
/// a subtitle, for an empty history or for a search without a match.
class EmptyStateView final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyStateView(AppStore& store, QWidget* parent = nullptr);

    SymbolView* badgeSymbol() const { return m_badge; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<AppStore> m_store;
    SymbolView* m_badge;
    QLabel* m_title;
    QLabel* m_subtitle;
};

}  // namespace tessarine
