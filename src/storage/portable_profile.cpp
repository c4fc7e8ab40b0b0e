// The portable private-profile engine: INI files on disk in the ANSI code page, read and
// edited as IniText describes, written whole through a temporary file.
#include <cerrno>
#include <cstring>

#include "storage/ini_text.h"
#include "storage/profile_store.h"
#include "util/replace_file.h"
#include "util/text.h"

namespace gk {
namespace {

// Bytes in the character that starts with lead, in the ANSI code page.
std::size_t AnsiCharLength(unsigned char lead) {
  switch (text::AnsiCodePage()) {
    case 932:
      return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
    case 936:
    case 949:
    case 950:
      return (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
    case 65001:
      return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    default:
      return 1;
  }
}

// The first `limit` bytes of an ANSI text, never ending inside a character.
std::string CutAnsi(std::string_view ansi, std::size_t limit) {
  if (ansi.size() <= limit) return std::string(ansi);
  std::size_t end = 0;
  while (end < ansi.size()) {
    std::size_t len = AnsiCharLength(static_cast<unsigned char>(ansi[end]));
    if (end + len > limit) break;
    end += len;
  }
  return std::string(ansi.substr(0, end));
}

// One pair of matching quotes (double or single) around a value is not part of it.
std::string_view StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The default loses its trailing spaces, as the profile functions document.
std::string_view TrimTrailingSpaces(std::string_view v) {
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

class PortableStore : public ProfileStore {
 public:
  std::string GetString(const std::string& path, std::string_view section, std::string_view key, std::string_view def,
                        std::size_t bufferSize) override {
    if (bufferSize == 0) return {};
    std::string bytes;
    if (ReadWholeFile(path, bytes) != 0) bytes.clear();  // missing or unreadable: every key is missing
    IniText ini(std::move(bytes));
    std::optional<std::string> found = ini.Find(text::Utf8ToAnsi(section), text::Utf8ToAnsi(key));
    std::string ansiDefault = text::Utf8ToAnsi(def);
    std::string_view value = found ? std::string_view(*found) : TrimTrailingSpaces(ansiDefault);
    return text::AnsiToUtf8(CutAnsi(StripQuotes(value), bufferSize - 1));
  }

  void WriteString(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value) override {
    std::string sectionA = text::Utf8ToAnsi(section);
    std::string keyA = text::Utf8ToAnsi(key);
    if (TrimIniBlanks(sectionA).empty() || TrimIniBlanks(keyA).empty())
      throw IniWriteError("cannot write the file " + path + ": a section or key name is empty");
    std::string bytes;
    int readError = ReadWholeFile(path, bytes);
    // A file that exists but cannot be read is not replaced by one holding only the new key.
    if (readError != 0 && readError != ENOENT)
      throw IniWriteError("cannot write the file " + path + ": " + std::strerror(readError));
    const bool existed = readError == 0;
    IniText ini(std::move(bytes));
    if (!ini.Set(sectionA, keyA, text::Utf8ToAnsi(value)) && existed) return;  // already so
    try {
      ReplaceFileContents(path, ini.Bytes());
    } catch (const FileWriteError& e) {
      throw IniWriteError(e.what());
    }
  }
};

}  // namespace

ProfileStore& PortableProfileStore() {
  static PortableStore store;
  return store;
}

}  // namespace gk
