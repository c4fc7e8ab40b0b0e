// The desktop font a movie's device text is drawn with. Ruffle draws device text (the "_sans",
// "_serif" and "_typewriter" fonts, and fonts it lacks) with one font of its own that covers
// Latin script only; it can use another font instead, but only one loaded from a single-font
// file. The desktop's sans-serif font for Chinese also covers Latin, so text typed in either
// shows. Fonts are often installed as collections (.ttc): the face is then copied out into a
// font file of its own.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <vector>

namespace gk::gtk {

struct DeviceFont {
  // The face's family names, in each language the font gives (the player knows the face by
  // one of them).
  std::vector<std::string> families;
  std::string file;
  int index = 0;  // the face in a collection; 0 for a single-font file
};

// The desktop's sans-serif face for the language (a fontconfig language such as "zh-cn") that
// has glyphs for both that language and Latin letters; none when no installed font does.
std::optional<DeviceFont> FindDeviceFont(const std::string& language);

// The face as a font file of its own (the file itself when it holds just that face); null
// when the file cannot be read or holds no such face.
GBytes* LoadDeviceFont(const DeviceFont& font);

// The face as a file of its own another process can read: the font's file when it holds just
// that face, or else the face copied out into folder/"font". Empty when it cannot be had.
std::string DeviceFontFile(const DeviceFont& font, const std::string& folder);

}  // namespace gk::gtk
