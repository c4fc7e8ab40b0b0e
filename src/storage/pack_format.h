#pragma once
// The layout of the pack appended to an executable, shared by the reader and the builder.
// All integers are 4 bytes, little-endian, signed; all offsets are absolute file positions.
//
//   0            the executable image, padded to 9,999,999 bytes
//   9,999,999    library flag: 0 = no player library, else a compressed library follows
//   10,000,000   only with the flag: the player library as one zlib stream in 1,180,754 bytes,
//                inflating to exactly 2,156,176 bytes
//   T            entry count N (T is 11,180,754 with the library, else 10,000,000)
//   T + 4        N entries: name length, name (ANSI code page, no terminator), data offset
//   M            the main movie, up to the first entry's data (or the end when N is 0)
//   ...          the entries' data, back to back, the last one running to the end of the file
#include <cstdint>

namespace gk::pack {

constexpr std::int64_t kFlagPosition = 9'999'999;
constexpr std::int64_t kPackStart = 10'000'000;  // a shorter file carries no pack
constexpr std::int64_t kLibraryBlockSize = 1'180'754;
constexpr std::int64_t kLibrarySize = 2'156'176;
constexpr std::int64_t kTableWithoutLibrary = kPackStart;
constexpr std::int64_t kTableWithLibrary = kPackStart + kLibraryBlockSize;  // 11,180,754

}  // namespace gk::pack
