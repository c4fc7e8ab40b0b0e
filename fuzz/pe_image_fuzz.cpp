// The PE reader on any bytes (the player library the pack carries comes from a file a user can
// be given). It either refuses them with PeImageError or gives tables whose every range lies in
// the file and the image; a small enough image is then laid out and relocated in a buffer of
// its size, where AddressSanitizer sees any write outside it.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "backends/win32/memory/image_layout.h"
#include "backends/win32/memory/pe_image.h"

namespace {

constexpr std::uint32_t kMaxLaidOut = 2u << 20;

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) { return offset + size <= limit; }

void CheckTables(const gk::pe::PeImage& image, std::size_t fileSize) {
  const std::uint32_t size = image.SizeOfImage;
  Check(image.SizeOfHeaders <= size && image.SizeOfHeaders <= fileSize);
  for (const gk::pe::Section& s : image.Sections) {
    Check(Within(s.VirtualAddress, s.MappedSize, size) && s.CopySize <= s.MappedSize);
    Check(Within(s.RawOffset, s.CopySize, fileSize));
  }
  for (const gk::pe::Relocation& r : image.Relocations) Check(Within(r.Rva, r.Width, size));
  for (const gk::pe::ImportedLibrary& library : image.Imports)
    for (const gk::pe::ImportedFunction& f : library.Functions) Check(Within(f.SlotRva, image.PointerSize(), size));
  for (const gk::pe::Export& e : image.Exports) Check(!e.Forwarder.empty() || e.Rva < size);
  for (std::uint32_t rva : image.TlsCallbackRvas) Check(rva < size);
  Check(Within(image.Tls.DataRva, image.Tls.DataSize, size));
  Check(image.Tls.IndexRva == 0 || Within(image.Tls.IndexRva, 4, size));
  Check(Within(image.ExceptionTable.Rva, image.ExceptionTable.Size, size));
  Check(image.EntryPointRva < size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  gk::pe::PeImage image;
  try {
    image = gk::pe::ReadPeImage(file);
  } catch (const gk::pe::PeImageError&) {
    return 0;
  }
  CheckTables(image, size);
  if (image.SizeOfImage > kMaxLaidOut) return 0;
  std::vector<std::uint8_t> mapped(image.SizeOfImage);
  gk::pe::CopyImage(image, file, mapped);
  try {
    gk::pe::ApplyRelocations(image, mapped, image.ImageBase + 0x10000);
  } catch (const gk::pe::PeImageError&) {
    Check(image.RelocsStripped);
  }
  return 0;
}
