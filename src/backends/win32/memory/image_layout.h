#pragma once
// Lays a read image out in memory as it runs: the headers and each section's file bytes at
// their addresses, then the stored absolute addresses moved to the base the image really got.
// Plain C++ over a buffer of the image's size, so it is tested and fuzzed on any system.
#include <cstdint>
#include <span>

#include "backends/win32/memory/pe_image.h"

namespace gk::pe {

// Copies the headers and the sections' file bytes of file into mapped, which holds
// image.SizeOfImage zeroed bytes.
void CopyImage(const PeImage& image, std::span<const std::uint8_t> file, std::span<std::uint8_t> mapped);

// Moves every relocated address in mapped by the distance from the preferred base to base.
// Throws PeImageError when the image must move but cannot (its relocations were stripped).
void ApplyRelocations(const PeImage& image, std::span<std::uint8_t> mapped, std::uint64_t base);

}  // namespace gk::pe
