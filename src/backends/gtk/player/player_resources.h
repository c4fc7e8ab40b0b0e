// The player page, its script and the loader movie (loader.as), compiled into the library.
#pragma once

#include <cstddef>

namespace gk::gtk {
extern const unsigned char kPlayerPageHtml[];
extern const std::size_t kPlayerPageHtmlSize;
extern const unsigned char kPlayerScript[];
extern const std::size_t kPlayerScriptSize;
extern const unsigned char kLoaderSwf[];
extern const std::size_t kLoaderSwfSize;
}  // namespace gk::gtk
