#pragma once
// The bridge movie's GK methods, one per command, written as ActionScript from the commands'
// descriptions (commands/command_list.h) into the hand-written rest of the movie's source.
#include <string>
#include <string_view>

#include "commands/command_description.h"

namespace gk {

// The line of the bridge movie's source that the methods take the place of.
inline constexpr std::string_view kGkMethodsMarker = "// @COMMAND_METHODS@";

// One method as an entry of the GK class's prototype, ending in a comma: it sends the command's
// request with its parameters in order and gives back the answer as the reply kind says.
std::string GkMethodSource(const CommandDescription& command);

// `source` with its marker line replaced by the method of every command, each indented as the
// marker was. Throws std::runtime_error unless the marker is on exactly one line.
std::string WithGkMethods(std::string_view source);

}  // namespace gk
