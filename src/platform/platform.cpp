#include "platform/platform.h"

#include <stdexcept>

namespace gk {
namespace {
std::unique_ptr<Platform>& Current() {
  static std::unique_ptr<Platform> platform;
  return platform;
}
}  // namespace

Platform& CurrentPlatform() {
  if (!Current()) throw std::logic_error("no platform backend was chosen");
  return *Current();
}

void SetPlatform(std::unique_ptr<Platform> platform) { Current() = std::move(platform); }

}  // namespace gk
