#pragma once
// A movie in memory as the stream the control's IPersistStreamInit::Load reads.
#include <cstdint>
#include <span>

#include "backends/win32/player/com_ptr.h"

namespace gk::win32 {

// The stream holds the movie tag, the movie's length and its bytes, positioned at its start.
ComPtr<IStream> MovieStream(std::span<const std::uint8_t> swf);

}  // namespace gk::win32
