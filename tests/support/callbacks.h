#pragma once
// The host's calls into a movie read back as the movie would receive them, by the same parser
// that reads the movie's requests.
#include <string>
#include <string_view>
#include <vector>

#include "protocol/external_interface.h"

namespace gk::test {

// The function a callback calls and its arguments. Throws when the text is no call.
Request DecodeCallback(std::string_view text);

// Those of the callbacks that call `function`, decoded, in order.
std::vector<Request> CallbacksTo(const std::vector<std::string>& callbacks, std::string_view function);

}  // namespace gk::test
