/*
 * Finds byte arrays linked into the program by walking a fixed table, and returns a view of the
 * static bytes without copying them.
 */
#include "resource_table.h"

#include <cctype>
#include <cstddef>
#include <string>

namespace gk::resources {

// Defined by the sources that gkswf embed generates at build time.
extern const std::uint8_t kBridgeSwf[];
extern const std::size_t kBridgeSwfSize;

namespace {

struct Entry {
  std::string_view type;
  std::string_view name;
  const std::uint8_t* data;
  // A pointer, as the size is defined in another source and has no value known here; FindResource
  // reads it at lookup.
  const std::size_t* size;
};

const Entry kTable[] = {
    {"SWF", "GLIMMERKIT1", kBridgeSwf, &kBridgeSwfSize},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::toupper is undefined for the negative values a signed char gives from
    // 0x80 up.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::span<const std::uint8_t> FindResource(std::string_view type, std::string_view name) {
  for (const Entry& e : kTable) {
    if (SameIgnoringCase(e.type, type) && SameIgnoringCase(e.name, name)) return {e.data, *e.size};
  }
  throw ResourceNotFound("no resource " + std::string(type) + "/" + std::string(name));
}

}  // namespace gk::resources
