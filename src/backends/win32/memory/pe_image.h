#pragma once
// What a loader needs from the bytes of a Portable Executable (a Windows DLL or program): its
// headers, sections, base relocations, imports, exports, TLS callbacks and exception table.
// The bytes may come from a file a user was given, so every offset and size is checked against
// the file, and every address given back (an RVA, relative to the image's start) is checked
// against the image's size: a mapper may use them on a buffer of SizeOfImage bytes as they are.
// Plain C++ over bytes, no Windows headers: it builds and is tested on any system.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace gk::pe {

// The bytes are not a Portable Executable this reader accepts; the message says what is wrong.
class PeImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::uint16_t kMachineI386 = 0x014c;
constexpr std::uint16_t kMachineAmd64 = 0x8664;

// Section characteristics that decide a section's page protection.
constexpr std::uint32_t kSectionExecute = 0x20000000;
constexpr std::uint32_t kSectionRead = 0x40000000;
constexpr std::uint32_t kSectionWrite = 0x80000000;

// The largest image accepted (the loader reserves this much address space at once).
constexpr std::uint32_t kMaxImageSize = 256u << 20;

struct Section {
  std::string Name;  // up to 8 characters, as in the header
  std::uint32_t VirtualAddress = 0;
  std::uint32_t MappedSize = 0;  // bytes it spans in the image
  std::uint32_t RawOffset = 0;   // where its bytes start in the file
  std::uint32_t CopySize = 0;    // bytes copied from the file; the rest of MappedSize is zeros
  std::uint32_t Characteristics = 0;
};

// An absolute address stored in the image, to be moved when the image is not at its preferred base.
struct Relocation {
  std::uint32_t Rva = 0;
  std::uint8_t Width = 0;  // 4 or 8 bytes
};

struct ImportedFunction {
  std::string Name;           // empty when imported by ordinal
  std::uint16_t Ordinal = 0;  // used when Name is empty
  std::uint32_t SlotRva = 0;  // its slot in the import address table, pointer-sized
};

struct ImportedLibrary {
  std::string Name;  // as written in the image (ASCII)
  std::vector<ImportedFunction> Functions;
};

struct Export {
  std::string Name;  // empty for a function exported by ordinal only
  std::uint32_t Ordinal = 0;
  std::uint32_t Rva = 0;
  std::string Forwarder;  // "LIBRARY.Function" when another DLL provides it (Rva then means nothing)
};

struct DataRange {
  std::uint32_t Rva = 0;
  std::uint32_t Size = 0;
};

// The template of the image's static thread-local data (its .tls section): each thread gets a
// copy of DataSize bytes from DataRva followed by ZeroFill zero bytes, and the slot number the
// threads' blocks are found by is written at IndexRva (the image's _tls_index).
struct TlsTemplate {
  std::uint32_t DataRva = 0;
  std::uint32_t DataSize = 0;
  std::uint32_t ZeroFill = 0;
  std::uint32_t IndexRva = 0;  // 0: the image reads no slot number

  std::uint32_t Size() const { return DataSize + ZeroFill; }
};

struct PeImage {
  std::uint16_t Machine = 0;
  bool Is64 = false;  // PE32+ (64-bit addresses) rather than PE32
  bool IsDll = false;
  bool RelocsStripped = false;  // the image can only run at its preferred base
  std::uint64_t ImageBase = 0;  // preferred base
  std::uint32_t SizeOfImage = 0;
  std::uint32_t SizeOfHeaders = 0;
  std::uint32_t EntryPointRva = 0;  // 0: none
  std::vector<Section> Sections;
  std::vector<Relocation> Relocations;
  std::vector<ImportedLibrary> Imports;
  std::vector<Export> Exports;
  std::vector<std::uint32_t> TlsCallbackRvas;  // in the order they run
  TlsTemplate Tls;
  std::string ExportName;    // the name the DLL was built with; empty: none
  DataRange ExceptionTable;  // the 64-bit unwind table (Size 0: none)

  std::uint32_t PointerSize() const { return Is64 ? 8 : 4; }
};

// Reads the image in file; throws PeImageError when it is malformed.
PeImage ReadPeImage(std::span<const std::uint8_t> file);

}  // namespace gk::pe
