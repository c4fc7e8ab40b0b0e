#include "backends/win32/memory/pe_image.h"

#include <algorithm>

namespace gk::pe {
namespace {

// Data directory slots.
constexpr std::uint32_t kExportDirectory = 0;
constexpr std::uint32_t kImportDirectory = 1;
constexpr std::uint32_t kExceptionDirectory = 3;
constexpr std::uint32_t kRelocationDirectory = 5;
constexpr std::uint32_t kTlsDirectory = 9;
constexpr std::uint32_t kDirectorySlots = 16;

constexpr std::uint16_t kOptionalMagic32 = 0x10b;
constexpr std::uint16_t kOptionalMagic64 = 0x20b;
constexpr std::uint16_t kFileRelocsStripped = 0x0001;
constexpr std::uint16_t kFileDll = 0x2000;

constexpr std::uint16_t kRelocationAbsolute = 0;  // padding, moves nothing
constexpr std::uint16_t kRelocationHighLow = 3;
constexpr std::uint16_t kRelocationDir64 = 10;

// Limits that keep a hostile file from making the reader build huge tables from few bytes
// (several import entries may share one name table); real DLLs stay far below them.
constexpr std::uint32_t kMaxSections = 96;
constexpr std::size_t kMaxImportedLibraries = 4096;
constexpr std::size_t kMaxImportedFunctions = 65536;
constexpr std::size_t kMaxTlsCallbacks = 256;
constexpr std::size_t kMaxNameLength = 4096;

[[noreturn]] void Fail(const std::string& what) { throw PeImageError(what); }

bool Fits(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
  return offset <= limit && size <= limit - offset;
}

// The file's bytes, read little-endian at checked file offsets or at image addresses (RVAs)
// translated through the headers and the sections' file data.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> file) : FFile(file) {}

  std::uint64_t Read(std::uint64_t offset, std::uint32_t width, const char* what) const {
    if (!Fits(offset, width, FFile.size())) Fail(std::string(what) + " lies beyond the end of the file");
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i) value |= std::uint64_t{FFile[offset + i]} << (8 * i);
    return value;
  }
  std::uint16_t U16(std::uint64_t offset, const char* what) const {
    return static_cast<std::uint16_t>(Read(offset, 2, what));
  }
  std::uint32_t U32(std::uint64_t offset, const char* what) const {
    return static_cast<std::uint32_t>(Read(offset, 4, what));
  }

  void SetLayout(const std::vector<Section>* sections, std::uint32_t sizeOfHeaders) {
    FSections = sections;
    FSizeOfHeaders = sizeOfHeaders;
  }

  // The file offset of size bytes at rva; they must lie in the file data of the headers or of
  // one section.
  std::uint64_t Offset(std::uint32_t rva, std::uint64_t size, const char* what) const {
    if (size == 0) return 0;  // an empty table may have no address
    const Region region = RegionAt(rva, what);
    if (size > region.Length) Fail(std::string(what) + " lies outside the file's data");
    return region.Offset;
  }
  std::uint64_t ReadAt(std::uint32_t rva, std::uint32_t width, const char* what) const {
    return Read(Offset(rva, width, what), width, what);
  }
  std::uint32_t U32At(std::uint32_t rva, const char* what) const {
    return static_cast<std::uint32_t>(ReadAt(rva, 4, what));
  }

  // A NUL-terminated ASCII text at rva, within the same file data.
  std::string StringAt(std::uint32_t rva, const char* what) const {
    const Region region = RegionAt(rva, what);
    const std::uint64_t length = std::min<std::uint64_t>(region.Length, kMaxNameLength + 1);
    const auto text = FFile.subspan(region.Offset, length);
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    if (end == text.end()) Fail(std::string(what) + " is not terminated within its section");
    return std::string(text.begin(), end);
  }

 private:
  // The file bytes from rva to the end of the headers or of the section data holding it.
  struct Region {
    std::uint64_t Offset = 0;
    std::uint64_t Length = 0;
  };
  Region RegionAt(std::uint32_t rva, const char* what) const {
    if (rva < FSizeOfHeaders) return {rva, FSizeOfHeaders - rva};
    for (const Section& s : *FSections) {
      if (rva >= s.VirtualAddress && rva - s.VirtualAddress < s.CopySize)
        return {std::uint64_t{s.RawOffset} + (rva - s.VirtualAddress), s.CopySize - (rva - s.VirtualAddress)};
    }
    Fail(std::string(what) + " lies outside the file's data");
  }

  std::span<const std::uint8_t> FFile;
  const std::vector<Section>* FSections = nullptr;
  std::uint32_t FSizeOfHeaders = 0;
};

void CheckInImage(const PeImage& image, std::uint64_t rva, std::uint64_t size, const char* what) {
  if (!Fits(rva, size, image.SizeOfImage)) Fail(std::string(what) + " lies beyond the end of the image");
}

std::vector<Section> ReadSections(const Reader& r, std::uint64_t table, std::uint32_t count, const PeImage& image,
                                  std::uint64_t fileSize) {
  std::vector<Section> sections;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = table + std::uint64_t{i} * 40;
    Section s;
    for (std::uint64_t c = 0; c < 8; ++c) {
      char ch = static_cast<char>(r.Read(at + c, 1, "a section header"));
      if (ch == '\0') break;
      s.Name += ch;
    }
    const std::uint32_t virtualSize = r.U32(at + 8, "a section header");
    s.VirtualAddress = r.U32(at + 12, "a section header");
    const std::uint32_t rawSize = r.U32(at + 16, "a section header");
    s.RawOffset = r.U32(at + 20, "a section header");
    s.Characteristics = r.U32(at + 36, "a section header");
    s.MappedSize = virtualSize != 0 ? virtualSize : rawSize;
    s.CopySize = std::min(rawSize, s.MappedSize);
    CheckInImage(image, s.VirtualAddress, s.MappedSize, ("section " + s.Name).c_str());
    if (s.VirtualAddress < image.SizeOfHeaders) Fail("section " + s.Name + " overlaps the headers");
    if (!Fits(s.RawOffset, s.CopySize, fileSize)) Fail("section " + s.Name + " lies beyond the end of the file");
    sections.push_back(std::move(s));
  }
  return sections;
}

std::vector<Relocation> ReadRelocations(const Reader& r, const PeImage& image, DataRange dir) {
  std::vector<Relocation> relocations;
  std::uint32_t done = 0;
  while (dir.Size - done >= 8) {
    const std::uint32_t block = dir.Rva + done;
    const std::uint32_t page = r.U32At(block, "a relocation block");
    const std::uint32_t blockSize = r.U32At(block + 4, "a relocation block");
    if (blockSize < 8 || blockSize > dir.Size - done) Fail("a relocation block has a bad size");
    const std::uint32_t entries = (blockSize - 8) / 2;
    const std::uint64_t at = r.Offset(block + 8, std::uint64_t{entries} * 2, "a relocation block");
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint16_t entry = r.U16(at + 2 * i, "a relocation block");
      const std::uint16_t type = entry >> 12;
      const std::uint64_t rva = std::uint64_t{page} + (entry & 0x0fff);
      if (type == kRelocationAbsolute) continue;
      std::uint8_t width = 0;
      if (type == kRelocationHighLow)
        width = 4;
      else if (type == kRelocationDir64 && image.Is64)
        width = 8;
      else
        Fail("a relocation is of a kind this loader does not apply (" + std::to_string(type) + ")");
      CheckInImage(image, rva, width, "a relocated address");
      relocations.push_back({static_cast<std::uint32_t>(rva), width});
    }
    done += blockSize;
  }
  return relocations;
}

std::vector<ImportedLibrary> ReadImports(const Reader& r, const PeImage& image, DataRange dir) {
  std::vector<ImportedLibrary> libraries;
  std::size_t functions = 0;
  const std::uint32_t width = image.PointerSize();
  const std::uint64_t ordinalFlag = std::uint64_t{1} << (8 * width - 1);
  for (std::uint64_t at = dir.Rva;; at += 20) {
    if (at > 0xffffffffu - 20) Fail("the import table runs past the end of the image");
    const std::uint32_t descriptor = static_cast<std::uint32_t>(at);
    const std::uint32_t lookupRva = r.U32At(descriptor, "the import table");
    const std::uint32_t nameRva = r.U32At(descriptor + 12, "the import table");
    const std::uint32_t slotsRva = r.U32At(descriptor + 16, "the import table");
    if (nameRva == 0 && slotsRva == 0) break;  // the table's terminating entry
    if (libraries.size() == kMaxImportedLibraries) Fail("the image imports from too many libraries");
    ImportedLibrary library;
    library.Name = r.StringAt(nameRva, "an imported library's name");
    const std::uint32_t tableRva = lookupRva != 0 ? lookupRva : slotsRva;
    for (std::uint64_t i = 0;; ++i) {
      const std::uint64_t entryRva = tableRva + i * width;
      const std::uint64_t slotRva = slotsRva + i * width;
      if (entryRva > 0xffffffffu) Fail("an import name table runs past the end of the image");
      const std::uint64_t entry = r.ReadAt(static_cast<std::uint32_t>(entryRva), width, "an import name table");
      if (entry == 0) break;
      if (++functions > kMaxImportedFunctions) Fail("the image imports too many functions");
      CheckInImage(image, slotRva, width, "an import address slot");
      ImportedFunction f;
      f.SlotRva = static_cast<std::uint32_t>(slotRva);
      if (entry & ordinalFlag) {
        f.Ordinal = static_cast<std::uint16_t>(entry & 0xffff);
      } else {
        if (entry > 0xffffffffu - 2) Fail("an imported function's name lies beyond the end of the image");
        f.Name = r.StringAt(static_cast<std::uint32_t>(entry + 2), "an imported function's name");
        if (f.Name.empty()) Fail("an imported function has an empty name");
      }
      library.Functions.push_back(std::move(f));
    }
    libraries.push_back(std::move(library));
  }
  return libraries;
}

std::vector<Export> ReadExports(const Reader& r, const PeImage& image, DataRange dir) {
  const std::uint32_t base = r.U32At(dir.Rva + 16, "the export table");
  const std::uint32_t functionCount = r.U32At(dir.Rva + 20, "the export table");
  const std::uint32_t nameCount = r.U32At(dir.Rva + 24, "the export table");
  const std::uint32_t functionsRva = r.U32At(dir.Rva + 28, "the export table");
  const std::uint32_t namesRva = r.U32At(dir.Rva + 32, "the export table");
  const std::uint32_t ordinalsRva = r.U32At(dir.Rva + 36, "the export table");
  const std::uint64_t functions = r.Offset(functionsRva, std::uint64_t{functionCount} * 4, "the exported functions");
  const std::uint64_t names = r.Offset(namesRva, std::uint64_t{nameCount} * 4, "the exported names");
  const std::uint64_t ordinals = r.Offset(ordinalsRva, std::uint64_t{nameCount} * 2, "the exported names' ordinals");

  // The function at index i: its address, or the text naming the DLL that provides it.
  auto exportAt = [&](std::uint32_t index) {
    Export e;
    e.Ordinal = static_cast<std::uint32_t>(std::uint64_t{base} + index);
    e.Rva = r.U32(functions + std::uint64_t{index} * 4, "the exported functions");
    if (e.Rva >= dir.Rva && e.Rva - dir.Rva < dir.Size)
      e.Forwarder = r.StringAt(e.Rva, "a forwarded export");
    else
      CheckInImage(image, e.Rva, 1, "an exported function");
    return e;
  };
  std::vector<Export> exports;
  std::vector<bool> named(functionCount, false);
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    const std::uint16_t index = r.U16(ordinals + std::uint64_t{i} * 2, "the exported names' ordinals");
    if (index >= functionCount) Fail("an exported name refers to no function");
    Export e = exportAt(index);
    e.Name = r.StringAt(r.U32(names + std::uint64_t{i} * 4, "the exported names"), "an exported name");
    named[index] = true;
    exports.push_back(std::move(e));
  }
  for (std::uint32_t i = 0; i < functionCount; ++i) {
    if (named[i] || r.U32(functions + std::uint64_t{i} * 4, "the exported functions") == 0) continue;
    exports.push_back(exportAt(i));
  }
  return exports;
}

// An address the image stores as a virtual address at its preferred base, as an RVA.
std::uint32_t RvaOf(const PeImage& image, std::uint64_t va, const char* what) {
  if (va < image.ImageBase || va - image.ImageBase >= image.SizeOfImage)
    Fail(std::string(what) + " lies outside the image");
  return static_cast<std::uint32_t>(va - image.ImageBase);
}

// The template's addresses are stored as virtual addresses at the preferred base.
TlsTemplate ReadTlsTemplate(const Reader& r, const PeImage& image, DataRange dir) {
  const std::uint32_t width = image.PointerSize();
  const std::uint64_t start = r.ReadAt(dir.Rva, width, "the TLS directory");
  const std::uint64_t end = r.ReadAt(dir.Rva + width, width, "the TLS directory");
  const std::uint64_t index = r.ReadAt(dir.Rva + 2 * width, width, "the TLS directory");
  TlsTemplate t;
  t.ZeroFill = r.U32At(dir.Rva + 4 * width, "the TLS directory");
  if (start != 0 || end != 0) {
    if (end < start) Fail("the TLS template ends before it starts");
    t.DataRva = RvaOf(image, start, "the TLS template");
    CheckInImage(image, t.DataRva, end - start, "the TLS template");
    t.DataSize = static_cast<std::uint32_t>(end - start);
  }
  if (t.ZeroFill > kMaxImageSize) Fail("the TLS template's zero fill is out of range");
  if (index != 0) {
    t.IndexRva = RvaOf(image, index, "the TLS index");
    CheckInImage(image, t.IndexRva, 4, "the TLS index");
  }
  return t;
}

std::vector<std::uint32_t> ReadTlsCallbacks(const Reader& r, const PeImage& image, DataRange dir) {
  const std::uint32_t width = image.PointerSize();
  const std::uint64_t listVa = r.ReadAt(dir.Rva + 3 * width, width, "the TLS directory");
  auto toRva = [&](std::uint64_t va, const char* what) { return RvaOf(image, va, what); };
  std::vector<std::uint32_t> callbacks;
  if (listVa == 0) return callbacks;
  const std::uint32_t listRva = toRva(listVa, "the TLS callback list");
  for (std::uint64_t i = 0;; ++i) {
    const std::uint64_t at = listRva + i * width;
    if (at > 0xffffffffu) Fail("the TLS callback list runs past the end of the image");
    const std::uint64_t va = r.ReadAt(static_cast<std::uint32_t>(at), width, "the TLS callback list");
    if (va == 0) break;
    if (callbacks.size() == kMaxTlsCallbacks) Fail("the image has too many TLS callbacks");
    callbacks.push_back(toRva(va, "a TLS callback"));
  }
  return callbacks;
}

}  // namespace

PeImage ReadPeImage(std::span<const std::uint8_t> file) {
  Reader r(file);
  if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z') Fail("not an executable image (no MZ header)");
  const std::uint64_t pe = r.U32(0x3c, "the PE header");
  if (r.U32(pe, "the PE header") != 0x00004550) Fail("not a PE image (no PE signature)");

  PeImage image;
  const std::uint64_t coff = pe + 4;
  image.Machine = r.U16(coff, "the file header");
  const std::uint16_t sectionCount = r.U16(coff + 2, "the file header");
  const std::uint16_t optionalSize = r.U16(coff + 16, "the file header");
  const std::uint16_t characteristics = r.U16(coff + 18, "the file header");
  image.IsDll = (characteristics & kFileDll) != 0;
  image.RelocsStripped = (characteristics & kFileRelocsStripped) != 0;
  if (sectionCount > kMaxSections) Fail("the image has too many sections");

  const std::uint64_t opt = coff + 20;
  const std::uint16_t magic = r.U16(opt, "the optional header");
  if (magic != kOptionalMagic32 && magic != kOptionalMagic64) Fail("the optional header is of an unknown kind");
  image.Is64 = magic == kOptionalMagic64;
  image.EntryPointRva = r.U32(opt + 16, "the optional header");
  image.ImageBase = image.Is64 ? r.Read(opt + 24, 8, "the optional header") : r.U32(opt + 28, "the optional header");
  image.SizeOfImage = r.U32(opt + 56, "the optional header");
  image.SizeOfHeaders = r.U32(opt + 60, "the optional header");
  const std::uint64_t directories = opt + (image.Is64 ? 112 : 96);
  const std::uint32_t slots = std::min(r.U32(directories - 4, "the optional header"), kDirectorySlots);
  if (directories - opt + std::uint64_t{slots} * 8 > optionalSize) Fail("the optional header is too short");

  if (image.SizeOfImage == 0 || image.SizeOfImage > kMaxImageSize) Fail("the image's size is out of range");
  if (image.SizeOfHeaders > image.SizeOfImage || image.SizeOfHeaders > file.size())
    Fail("the headers lie beyond the end of the file or the image");
  const std::uint64_t sectionTable = opt + optionalSize;
  if (!Fits(sectionTable, std::uint64_t{sectionCount} * 40, image.SizeOfHeaders))
    Fail("the section table lies beyond the headers");
  if (image.EntryPointRva != 0) CheckInImage(image, image.EntryPointRva, 1, "the entry point");

  image.Sections = ReadSections(r, sectionTable, sectionCount, image, file.size());
  r.SetLayout(&image.Sections, image.SizeOfHeaders);

  auto directory = [&](std::uint32_t slot, const char* what) {
    DataRange d;
    if (slot >= slots) return d;
    d.Rva = r.U32(directories + slot * 8, "the data directories");
    d.Size = r.U32(directories + slot * 8 + 4, "the data directories");
    if (d.Rva == 0 || d.Size == 0) return DataRange{};
    CheckInImage(image, d.Rva, d.Size, what);
    return d;
  };
  if (DataRange d = directory(kRelocationDirectory, "the relocation table"); d.Size != 0)
    image.Relocations = ReadRelocations(r, image, d);
  if (DataRange d = directory(kImportDirectory, "the import table"); d.Size != 0)
    image.Imports = ReadImports(r, image, d);
  if (DataRange d = directory(kExportDirectory, "the export table"); d.Size != 0) {
    image.Exports = ReadExports(r, image, d);
    if (const std::uint32_t name = r.U32At(d.Rva + 12, "the export table"); name != 0)
      image.ExportName = r.StringAt(name, "the DLL's name");
  }
  if (DataRange d = directory(kTlsDirectory, "the TLS directory"); d.Size != 0) {
    image.TlsCallbackRvas = ReadTlsCallbacks(r, image, d);
    image.Tls = ReadTlsTemplate(r, image, d);
  }
  image.ExceptionTable = directory(kExceptionDirectory, "the exception table");
  return image;
}

}  // namespace gk::pe
