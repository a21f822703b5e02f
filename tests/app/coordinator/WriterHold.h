#pragma once

#include "core/storage/DatabasePool.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessarine {

/// Holds the history's writer on a thread of its own, as a long write would, until released
/// (or for five seconds, so that a capture that waits for it on the main thread ends).
class WriterHold final {
public:
    explicit WriterHold(DatabasePool& pool)
        : m_thread([this, &pool] {
              pool.write([this](SQLite::Database&) {
                  std::unique_lock lock(m_mutex);
                  m_holding = true;
                  m_changed.notify_all();
                  m_timedOut = !m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_released; });
              });
          })
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holding; });
    }
    ~WriterHold()
    {
        release();
        m_thread.join();
    }
    WriterHold(const WriterHold&) = delete;
    WriterHold& operator=(const WriterHold&) = delete;

    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    /// Whether the hold ended by itself, not by release().
    bool timedOut()
    {
        const std::lock_guard lock(m_mutex);
        return m_timedOut;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_released = false;
    bool m_timedOut = false;
    std::thread m_thread;
};

}  // namespace tessarine
