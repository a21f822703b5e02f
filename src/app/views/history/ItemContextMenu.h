#pragma once

#include "core/models/ClipboardModels.h"

#include <functional>

class QMenu;
class QWidget;

namespace tessarine {

class AppStore;

/// The context menu of one history row. Every entry acts on `item`, the record of the
/// clicked row as it was when the menu opened, whatever is selected; none of them
/// changes the selection first. "重命名标题…" hands the item to `rename`.
namespace ItemContextMenu {

QMenu* build(AppStore& store, const ClipboardItemRecord& item, std::function<void(const ClipboardItemRecord&)> rename,
             QWidget* parent);

}  // namespace ItemContextMenu

}  // namespace tessarine
