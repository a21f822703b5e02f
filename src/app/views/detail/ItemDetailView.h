#pragma once

#include "app/views/theme/VeskTheme.h"
#include "core/models/ClipboardModels.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tessarine {

class AppStore;
class DeferredRefresh;
class FileManagerReveal;
class DetailPillButton;
class ItemThumbnailCache;
class Pasteboard;

/// The list layout's right column: the selected item's source, kind and size with
/// the two paste buttons, then a body for its kind; the donation showcase while the
/// donation row is selected; nothing while the list is empty. Rebuilt only when what
/// it shows changes (the coordinator announces every assignment), and while the panel is
/// put away only when it shows again.
class ItemDetailView final : public QWidget {
    Q_OBJECT
public:
    enum class Showing { nothing, donation, item };

    /// `pasteboard` takes the recognised text the inspector copies.
    ItemDetailView(AppStore& store, Pasteboard& pasteboard, ItemThumbnailCache& thumbnails, QWidget* parent = nullptr);
    ~ItemDetailView() override;

    Showing showing() const { return m_showing; }
    /// The item shown; none unless showing() is item.
    const std::optional<ClipboardItemRecord>& shownItem() const { return m_shownItem; }
    FileManagerReveal& fileManagerReveal() { return *m_reveal; }

    /// The header's size line: "12 KB · 42 字符 · 3 行".
    static QString sizeLine(const ClipboardItemRecord& item);

    /// Builds what the coordinator's state asks for, when it differs from what is shown.
    void refresh();
    /// Whether a change waits for the view to show again.
    bool isRefreshPending() const;

private:
    void rebuild();
    QWidget* buildHeader(const ClipboardItemRecord& item, ColorScheme scheme);

    QPointer<AppStore> m_store;
    Pasteboard& m_pasteboard;
    ItemThumbnailCache& m_thumbnails;
    DeferredRefresh* m_deferred;
    FileManagerReveal* m_reveal;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    Showing m_showing = Showing::nothing;
    std::optional<ClipboardItemRecord> m_shownItem;
    ColorScheme m_shownScheme = ColorScheme::light;
    bool m_built = false;
};

}  // namespace tessarine
