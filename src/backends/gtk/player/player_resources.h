// The player page and its script, compiled into the library.
#pragma once

#include <cstddef>

namespace gk::gtk {
extern const unsigned char kPlayerPageHtml[];
extern const std::size_t kPlayerPageHtmlSize;
extern const unsigned char kPlayerScript[];
extern const std::size_t kPlayerScriptSize;
}  // namespace gk::gtk
