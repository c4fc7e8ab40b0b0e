#pragma once
// Builds executables that carry a pack: the image padded to its fixed length, the optional
// compressed player library, the file table, the main movie and the files. Used by gkpack and
// by tests, which also make damaged packs from the bytes it gives.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gk::pack {

using Bytes = std::vector<std::uint8_t>;

class PackBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PackEntry {
  std::string name;  // stored as given: bytes in the ANSI code page
  Bytes data;
};

struct PackContents {
  Bytes executable;                   // at most 9,999,999 bytes; padded with zeros
  std::optional<Bytes> libraryBlock;  // exactly 1,180,754 bytes (see CompressLibrary)
  Bytes mainMovie;
  std::vector<PackEntry> files;
};

// The player library compressed as one zlib stream, padded with zeros to the block size.
// Throws when it does not fit the block.
Bytes CompressLibrary(const Bytes& library);

// The whole packed executable. Throws when the image is too long or the block has the wrong size.
Bytes BuildPack(const PackContents& contents);

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

}  // namespace gk::pack
