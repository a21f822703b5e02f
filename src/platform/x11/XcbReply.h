#pragma once

#include <cstdlib>
#include <memory>

namespace tessarine {

// xcb hands out replies, errors and events allocated with malloc.
struct XcbFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, XcbFreeDeleter>;

}  // namespace tessarine
