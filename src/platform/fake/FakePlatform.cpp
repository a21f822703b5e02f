#include "platform/fake/FakePlatform.h"

namespace tessarine {

FakePlatform::FakePlatform() = default;

}  // namespace tessarine
