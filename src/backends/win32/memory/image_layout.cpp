#include "backends/win32/memory/image_layout.h"

#include <algorithm>

namespace gk::pe {
namespace {

void CheckSize(const PeImage& image, std::span<const std::uint8_t> mapped) {
  if (mapped.size() < image.SizeOfImage) throw PeImageError("the buffer is smaller than the image");
}

}  // namespace

void CopyImage(const PeImage& image, std::span<const std::uint8_t> file, std::span<std::uint8_t> mapped) {
  CheckSize(image, mapped);
  // The reader checked every range against the file and the image; these bytes are the same.
  std::copy_n(file.begin(), image.SizeOfHeaders, mapped.begin());
  for (const Section& s : image.Sections)
    std::copy_n(file.begin() + s.RawOffset, s.CopySize, mapped.begin() + s.VirtualAddress);
}

void ApplyRelocations(const PeImage& image, std::span<std::uint8_t> mapped, std::uint64_t base) {
  CheckSize(image, mapped);
  const std::uint64_t delta = base - image.ImageBase;  // modulo 2^64, as the addresses wrap
  if (delta == 0) return;
  if (image.RelocsStripped) throw PeImageError("the image cannot move from its preferred base");
  for (const Relocation& reloc : image.Relocations) {
    std::uint8_t* at = mapped.data() + reloc.Rva;
    std::uint64_t value = 0;
    for (int i = 0; i < reloc.Width; ++i) value |= std::uint64_t{at[i]} << (8 * i);
    value += delta;
    for (int i = 0; i < reloc.Width; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace gk::pe
