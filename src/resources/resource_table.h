#pragma once
// Resources compiled into the executable, found by type and name as the host asks for them
// (type "SWF", name "GLIMMERKIT1" is the bridge movie).

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace gk::resources {

class ResourceNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Type and name are matched without regard to ASCII case, like Windows resource names.
// Throws ResourceNotFound when there is no such resource: the host treats a missing bridge
// movie as a broken executable, not as something to carry on without.
std::span<const std::uint8_t> FindResource(std::string_view type, std::string_view name);

}  // namespace gk::resources
