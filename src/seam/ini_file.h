#pragma once
// An INI file beside the executable, opened for one operation at a time, as skins and the
// hotkey window use it. Reads and writes go through the backend's private-profile storage
// (ProfileStore), so files written here and by the same skin on Windows are interchangeable.
// Texts are UTF-8 here; the file itself holds the ANSI code page.
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/profile_store.h"  // IniWriteError

namespace gk {

class IniFile {
 public:
  // A value read back holds at most this many characters of the ANSI code page (the
  // 2,048-character buffer the Windows functions are called with, less its terminator).
  static constexpr std::size_t kMaxValueLength = 2047;

  // path: a full file path (for a movie's INI file, ResolveMoviePath of what the movie named).
  // An empty path names no file: every key reads as missing and every write is refused.
  explicit IniFile(std::string path);

  const std::string& FileName() const { return FFileName; }

  // The value of ident in section, or def when the file, the section or the key is missing.
  // Names match without regard to case; one pair of matching quotes around the value is dropped.
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
  // The value as a whole number (decimal, or hexadecimal after 0x, $ or x), or def.
  std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t def) const;
  // ReadInteger(..., def ? 1 : 0) != 0.
  bool ReadBool(std::string_view section, std::string_view ident, bool def) const;

  // Sets ident in section, making the file and the section when missing. The file is on disk
  // when the call returns. Throws IniWriteError, naming the file, when the system refuses.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);

 private:
  std::string FFileName;
};

}  // namespace gk
