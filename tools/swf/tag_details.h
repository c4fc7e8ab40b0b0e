#pragma once
// What `gkswf dump` shows of a tag besides its name: a one-line summary of its fields, and the
// action blocks it carries (frame and init actions, button and clip-event scripts) with what
// runs them.

#include <string>
#include <vector>

#include "movie.h"

namespace gk::swf {

struct AttachedScript {
  std::string trigger;  // "on(release)", "onClipEvent(load)"; empty for frame and init actions
  size_t start = 0;     // the action block within the tag body
  size_t size = 0;
};

struct TagDetails {
  std::string summary;  // " depth 1 character 5", starting with a space when not empty
  std::vector<AttachedScript> scripts;
};

// Reads what it shows from `t` only, bounds-checked: throws FormatError (with the offset in the
// movie) when a field runs past the body. `version` is the movie's SWF version, which sets how
// wide clip-event flags are.
TagDetails ReadTagDetails(const Tag& t, int version);

// The clip events set in `flags` ("load, enterFrame"), and button conditions ("release, key 13").
std::string ClipEventNames(std::uint32_t flags);
std::string ButtonConditionNames(std::uint16_t conditions);

}  // namespace gk::swf
