#pragma once
// Writes the SWF container: signature, version, length, stage rectangle, frame rate and
// count, then the tags; the part after the first 8 bytes is zlib-compressed for "CWS".

#include "movie.h"

namespace gk::swf {

// `tags` should end with an End tag (BuildMovieTags adds one).
Bytes WriteSwf(const SwfHeader& header, const std::vector<Tag>& tags);

// A whole movie: one frame per script (an empty script makes a frame without actions, and no
// scripts make one such frame); the header's frame count says how many.
Bytes WriteMovie(const MovieDescription& movie, const std::vector<Bytes>& frameScripts);

void WriteRect(Bytes& out, const Rect& r);

}  // namespace gk::swf
