#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>
#include <optional>

namespace tessarine {

class ClipboardDatabase;

/// Reads a stored item's image back from the history for text recognition, which asks for it
/// only when the image's turn comes, on its own thread. Shared between the owner of the
/// history and the recognition requests, which may outlive the history: detach() ends the
/// reading before the history goes.
class StoredImageReader final {
public:
    explicit StoredImageReader(ClipboardDatabase& database);

    StoredImageReader(const StoredImageReader&) = delete;
    StoredImageReader& operator=(const StoredImageReader&) = delete;

    /// The bytes of the first image representation of the item's payload; none when the item,
    /// its payload or an image in it is gone, or once detached. Any thread.
    std::optional<QByteArray> imageBytes(const QString& itemID);

    /// From now on nothing is read; waits for a read under way. Any thread.
    void detach();

private:
    std::mutex m_mutex;
    ClipboardDatabase* m_database;
};

}  // namespace tessarine
