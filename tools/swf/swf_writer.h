#pragma once
// Writes the SWF container: signature, version, length, stage rectangle, frame rate and
// count, then the tags; the part after the first 8 bytes is zlib-compressed for "CWS".

#include "movie.h"

namespace gk::swf {

// `tags` should end with an End tag (BuildMovieTags adds one).
Bytes WriteSwf(const SwfHeader& header, const std::vector<Tag>& tags);

void WriteRect(Bytes& out, const Rect& r);

}  // namespace gk::swf
