#include "pack_builder.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <limits>

#include "storage/pack_format.h"
#include "util/utf8_path.h"

namespace gk::pack {
namespace {

void PutInt32(Bytes& out, std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    throw PackBuildError("the pack is larger than its 32-bit positions can describe");
  auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace

Bytes CompressLibrary(const Bytes& library) {
  uLongf size = compressBound(static_cast<uLong>(library.size()));
  Bytes block(size);
  if (compress2(block.data(), &size, library.data(), static_cast<uLong>(library.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw PackBuildError("the player library could not be compressed");
  if (static_cast<std::int64_t>(size) > kLibraryBlockSize)
    throw PackBuildError("the compressed player library takes " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(kLibraryBlockSize) + " its block holds");
  block.resize(static_cast<std::size_t>(kLibraryBlockSize), 0);
  return block;
}

Bytes BuildPack(const PackContents& contents) {
  if (static_cast<std::int64_t>(contents.executable.size()) > kFlagPosition)
    throw PackBuildError("the executable is longer than the " + std::to_string(kFlagPosition) +
                         " bytes a pack leaves it");
  if (contents.libraryBlock && static_cast<std::int64_t>(contents.libraryBlock->size()) != kLibraryBlockSize)
    throw PackBuildError("the library block must be exactly " + std::to_string(kLibraryBlockSize) + " bytes");

  Bytes out = contents.executable;
  out.resize(static_cast<std::size_t>(kFlagPosition), 0);
  out.push_back(contents.libraryBlock ? 1 : 0);
  if (contents.libraryBlock) Append(out, *contents.libraryBlock);

  // The table: its size is known first, so the data offsets can be written in one pass.
  std::int64_t tableEnd = static_cast<std::int64_t>(out.size()) + 4;
  for (const PackEntry& e : contents.files) tableEnd += 8 + static_cast<std::int64_t>(e.name.size());
  std::int64_t offset = tableEnd + static_cast<std::int64_t>(contents.mainMovie.size());

  PutInt32(out, static_cast<std::int64_t>(contents.files.size()));
  for (const PackEntry& e : contents.files) {
    PutInt32(out, static_cast<std::int64_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    PutInt32(out, offset);
    offset += static_cast<std::int64_t>(e.data.size());
  }
  Append(out, contents.mainMovie);
  for (const PackEntry& e : contents.files) Append(out, e.data);
  if (static_cast<std::int64_t>(out.size()) > std::numeric_limits<std::int32_t>::max())
    throw PackBuildError("the pack is larger than its 32-bit positions can describe");
  return out;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) throw PackBuildError("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw PackBuildError("cannot write " + path);
}

}  // namespace gk::pack
