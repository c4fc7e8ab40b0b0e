#include "host/flash_loader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "storage/pack_format.h"
#include "seam/platform.h"
#include "util/text.h"
#include "util/trace.h"

namespace gk {

namespace {

// Reads exactly n bytes at pos, or fails: the file is held open, so a short read means it was
// cut while we run.
void ReadExactly(const HeldFile& file, void* buffer, std::size_t n, std::int64_t pos, const std::string& path) {
  auto* out = static_cast<char*>(buffer);
  while (n > 0) {
    std::size_t got = 0;
    try {
      got = file.ReadAt(pos, out, n);
    } catch (const HeldFileError& e) {
      throw PackError("cannot read the executable " + path + ": " + e.what());
    }
    if (got == 0) throw PackError("the executable " + path + " ends before its pack does");
    out += got;
    n -= got;
    pos += static_cast<std::int64_t>(got);
  }
}

// Reads the table field by field and never past the end of the file: each read says whether
// the bytes were there.
class TableCursor {
 public:
  TableCursor(const HeldFile& file, std::int64_t length, std::int64_t pos, const std::string& path)
      : FFile(file), FLength(length), FPos(pos), FPath(path) {}

  std::int64_t Position() const { return FPos; }
  std::int64_t Left() const { return FLength - FPos; }

  bool ReadInt32(std::int32_t& value) {
    unsigned char b[4];
    if (Left() < 4) return false;
    ReadExactly(FFile, b, 4, FPos, FPath);
    FPos += 4;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                      static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  }

  bool ReadBytes(std::int64_t n, std::string& bytes) {
    if (n < 0 || Left() < n) return false;
    bytes.resize(static_cast<std::size_t>(n));
    if (n > 0) ReadExactly(FFile, bytes.data(), bytes.size(), FPos, FPath);
    FPos += n;
    return true;
  }

 private:
  const HeldFile& FFile;
  std::int64_t FLength;
  std::int64_t FPos;
  const std::string& FPath;
};

struct Table {
  std::vector<TPackFile> files;
  std::int32_t movieOffset = 0;
  std::int32_t movieSize = 0;
};

// The table at tablePos, checked against the file: gives the reason in `why` and nothing when
// the pack is cut short or does not hold together.
std::optional<Table> ReadTable(const HeldFile& file, std::int64_t length, std::int64_t tablePos,
                               const std::string& path, std::string& why) {
  if (length > std::numeric_limits<std::int32_t>::max()) {
    why = "the file is larger than the pack's 32-bit positions can describe";
    return std::nullopt;
  }
  TableCursor cursor(file, length, tablePos, path);
  std::int32_t count = 0;
  if (!cursor.ReadInt32(count)) {
    why = "the file ends before the entry count";
    return std::nullopt;
  }
  // Each entry takes at least 8 bytes (name length and offset).
  if (count < 0 || count > cursor.Left() / 8) {
    why = "the entry count " + std::to_string(count) + " does not fit the file";
    return std::nullopt;
  }
  Table table;
  std::vector<std::int64_t> offsets;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t nameLength = 0, offset = 0;
    std::string name;
    if (!cursor.ReadInt32(nameLength) || !cursor.ReadBytes(nameLength, name) || !cursor.ReadInt32(offset)) {
      why = "entry " + std::to_string(i) + " of the table is cut short or has an impossible name length";
      return std::nullopt;
    }
    table.files.push_back({text::AnsiToUtf8(name), offset, 0});
    offsets.push_back(offset);
  }
  const std::int64_t movieStart = cursor.Position();
  // The main movie, then the entries back to back in increasing order, all inside the file.
  std::int64_t previous = movieStart;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (offsets[i] < previous || offsets[i] > length) {
      why = "entry " + std::to_string(i) + " begins at " + std::to_string(offsets[i]) +
            ", outside the space after the table and the entries before it";
      return std::nullopt;
    }
    previous = offsets[i];
  }
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    std::int64_t end = i + 1 < offsets.size() ? offsets[i + 1] : length;
    table.files[i].Size = static_cast<std::int32_t>(end - offsets[i]);
  }
  table.movieOffset = static_cast<std::int32_t>(movieStart);
  table.movieSize = static_cast<std::int32_t>((offsets.empty() ? length : offsets[0]) - movieStart);
  // The main movie is a SWF file. Checking its signature keeps a long program without a pack
  // (a debug build whose bytes happen to read as an empty table) from playing its own code.
  if (table.movieSize > 0) {
    std::string signature;
    if (!cursor.ReadBytes(std::min<std::int64_t>(3, table.movieSize), signature) ||
        (signature != "FWS" && signature != "CWS" && signature != "ZWS")) {
      why = "the main movie is not a SWF file";
      return std::nullopt;
    }
  }
  return table;
}

// The flag after the program's padding: whether the player library sits between it and the table.
bool HasLibraryFlag(const HeldFile& file, const std::string& path) {
  unsigned char flag = 0;
  ReadExactly(file, &flag, 1, pack::kFlagPosition, path);
  return flag != 0;
}

std::int64_t TablePosition(bool hasLibrary) {
  return hasLibrary ? pack::kTableWithLibrary : pack::kTableWithoutLibrary;
}

// gkpack pads the program with zero bytes up to the library flag. A long program that carries no
// pack (a debug build, say) has its own code there instead.
bool EndsInPackPadding(const HeldFile& file, const std::string& path) {
  constexpr std::size_t kChecked = 16;
  unsigned char tail[kChecked];
  ReadExactly(file, tail, kChecked, pack::kFlagPosition - static_cast<std::int64_t>(kChecked), path);
  return std::all_of(std::begin(tail), std::end(tail), [](unsigned char b) { return b == 0; });
}

// Inflates the library block in one call into a buffer of the library's known size. Gives the
// library, or nothing when it inflates to another length (a stream that would inflate to more
// counts as another length). Bytes after the end of the stream inside the block are not read.
// Throws when the stream is damaged or incomplete.
std::optional<std::vector<std::uint8_t>> InflateLibrary(std::vector<std::uint8_t>& block, const std::string& path) {
  std::vector<std::uint8_t> library(static_cast<std::size_t>(pack::kLibrarySize));
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw PackError("cannot start inflating the player library of " + path);
  z.next_in = block.data();
  z.avail_in = static_cast<uInt>(block.size());
  z.next_out = library.data();
  z.avail_out = static_cast<uInt>(library.size());
  int result = inflate(&z, Z_FINISH);
  const std::string message = z.msg ? z.msg : "";
  const uLong produced = z.total_out;
  const bool outputFull = z.avail_out == 0;
  inflateEnd(&z);

  if (result == Z_STREAM_END) {
    if (produced != library.size()) return std::nullopt;
    return library;
  }
  if ((result == Z_BUF_ERROR || result == Z_OK) && outputFull) return std::nullopt;  // would inflate to more
  if (result == Z_BUF_ERROR) throw PackError("the player library in " + path + " is damaged: its stream is incomplete");
  throw PackError("the player library in " + path +
                  " is damaged: " + (message.empty() ? "zlib error " + std::to_string(result) : message));
}

}  // namespace

std::string BaseUrlOf(const std::string& folder) {
  if (!folder.empty() && folder.front() == '/') return "file://" + folder;
  std::string url = "file:///";
  for (char c : folder) url += c == ':' ? '|' : c == '\\' ? '/' : c;
  return url;
}

bool CarriesPack(const std::string& path) {
  try {
    HeldFile file(path);
    const std::int64_t size = file.Size();
    if (size < pack::kPackStart) return false;
    std::string why;
    return ReadTable(file, size, TablePosition(HasLibraryFlag(file, path)), path, why).has_value();
  } catch (const HeldFileError& e) {
    throw PackError("cannot read " + path + ": " + e.what());
  }
}

TFlashLoader::TFlashLoader(const std::string& path) : FPath(path) {
  const std::size_t slash = path.find_last_of("/\\");
  FAppPath = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  FBaseURL = BaseUrlOf(FAppPath);

  std::int64_t size = 0;
  try {
    FStream = std::make_unique<HeldFile>(path);
    size = FStream->Size();
  } catch (const HeldFileError& e) {
    throw PackError("cannot open the executable " + path + ": " + e.what());
  }
  if (size < pack::kPackStart) return;  // a plain program: "skin.swf" is played
  ReadPack(size);
}

TFlashLoader::~TFlashLoader() = default;

void TFlashLoader::ReadPack(std::int64_t length) {
  const std::string& path = FPath;
  const bool hasLibrary = HasLibraryFlag(*FStream, path);

  // The table is checked before the library is touched, so that a long program that carries
  // no pack (a debug build, say) starts as a plain one instead of failing on bytes that only
  // look like a library.
  std::string why;
  std::optional<Table> table = ReadTable(*FStream, length, TablePosition(hasLibrary), path, why);
  if (!table) {
    FRejected = "the pack of " + path + " is not used: " + why;
    // Only a damaged pack is worth an error: a long program that never had one goes unmentioned.
    if (Trace::On() && EndsInPackPadding(*FStream, path)) Trace::Emit({TraceEvent::Kind::Error, FRejected});
    return;
  }

  if (hasLibrary) {
    std::vector<std::uint8_t> block(static_cast<std::size_t>(pack::kLibraryBlockSize));
    ReadExactly(*FStream, block.data(), block.size(), pack::kPackStart, path);
    if (std::optional<std::vector<std::uint8_t>> library = InflateLibrary(block, path))
      CurrentPlatform().LoadPlayerLibraryFromStream(*library);
  }

  FHasPack = true;
  FFiles = std::move(table->files);
  FMovieOffset = table->movieOffset;
  FMovieSize = table->movieSize;
}

void TFlashLoader::LoadMainMovie(TTransparentFlashPlayerControl& control) {
  std::vector<std::uint8_t> movie(static_cast<std::size_t>(FMovieSize));
  if (!movie.empty()) ReadExactly(*FStream, movie.data(), movie.size(), FMovieOffset, FPath);
  control.LoadMovieFromStream(movie);
}

}  // namespace gk
