#pragma once
// Reads the movie directives of a source file: comment lines that start with "//#".
//
//   //#swf version=8 width=550 height=400 fps=12 background=#FFFFFF compress=false attributes=0
//   //#rect X Y WIDTH HEIGHT #RRGGBB
//   //#circle CENTREX CENTREY RADIUS #RRGGBB
//
// Sizes and positions are in pixels (decimals allowed; stored as twips, 1/20 pixel).
// attributes= gives the FileAttributes flags (a number) or "none" for no such tag; by default
// version 8 and later movies get the tag with no flags set and older ones get none.

#include <string>

#include "movie.h"

namespace gk::swf {

MovieDescription ReadMovieDirectives(const std::string& source, const std::string& file);

}  // namespace gk::swf
