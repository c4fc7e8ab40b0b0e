// The INI engine with an oracle. The input is three lines, SECTION, KEY and VALUE, then the
// text of an INI file. The key is written; then the value must read back and every other key
// of the file must read as it did before.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/ini_text.h"

namespace {

using gk::IniText;

// The next line of `in` (without its LF), or the rest when there is no LF.
std::string_view TakeLine(std::string_view& in) {
  std::size_t lf = in.find('\n');
  std::string_view line = in.substr(0, lf);
  in.remove_prefix(lf == std::string_view::npos ? in.size() : lf + 1);
  return line;
}

std::string Without(std::string_view s, std::string_view drop) {
  std::string out;
  for (char c : s)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}

// Every (section, key) a line of the text names, read the simple way: the oracle only needs
// names to ask the engine about, not the engine's own reading.
std::vector<std::pair<std::string, std::string>> NamedKeys(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::string section;
  while (!text.empty()) {
    std::string_view line = gk::TrimIniBlanks(TakeLine(text));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.find(']') != std::string_view::npos) {
      section = std::string(gk::TrimIniBlanks(line.substr(1, line.rfind(']') - 1)));
    } else {
      keys.emplace_back(section, std::string(gk::TrimIniBlanks(line.substr(0, line.find('=')))));
    }
  }
  return keys;
}

[[noreturn]] void Fail(const char* what, const std::string& section, const std::string& key,
                       const std::optional<std::string>& expected, const std::optional<std::string>& found,
                       const std::string& text) {
  std::fprintf(stderr, "INI oracle: %s: [%s] %s: expected %s, found %s, in:\n%s\n", what, section.c_str(), key.c_str(),
               expected ? ("\"" + *expected + "\"").c_str() : "nothing",
               found ? ("\"" + *found + "\"").c_str() : "nothing", text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // Names and values a movie can write sensibly: one line each, no '=' in a key, a key that
  // does not read as a comment or a section header, names not blank.
  std::string section(gk::TrimIniBlanks(Without(TakeLine(in), "\r")));
  std::string key(gk::TrimIniBlanks(Without(TakeLine(in), "\r=")));
  std::string value(gk::TrimIniBlanks(Without(TakeLine(in), "\r")));
  if (section.empty() || key.empty() || key.front() == ';' || key.front() == '[') return 0;

  IniText ini{std::string(in)};
  auto others = NamedKeys(in);
  std::vector<std::optional<std::string>> before;
  for (const auto& [s, k] : others) before.push_back(ini.Find(s, k));

  ini.Set(section, key, value);
  if (auto found = ini.Find(section, key); found != value)
    Fail("the written value does not read back", section, key, value, found, ini.Bytes());
  IniText reread(ini.Bytes());
  for (std::size_t i = 0; i < others.size(); ++i) {
    const auto& [s, k] = others[i];
    if (gk::IniNamesEqual(s, section) && gk::IniNamesEqual(k, key)) continue;
    if (auto found = reread.Find(s, k); found != before[i])
      Fail("another key changed", s, k, before[i], found, ini.Bytes());
  }
  return 0;
}
