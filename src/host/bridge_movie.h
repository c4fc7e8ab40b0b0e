#pragma once
// The bridge movie every movie window loads before its own movie: the executable's resource of
// type "SWF" and name "GLIMMERKIT1". A missing resource is a broken executable: loading fails
// with an error, and so does the window's creation.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "forms/player_control.h"

namespace gk {

class Host;

// Finds a resource of the executable by type and name; throws when there is none.
using ResourceFinder = std::function<std::span<const std::uint8_t>(std::string_view type, std::string_view name)>;

// Opens the host's bridge movie as a stream and hands it to the control's LoadMovieFromStream.
void LoadBridgeMovie(TTransparentFlashPlayerControl& flash, const Host& host);

}  // namespace gk
