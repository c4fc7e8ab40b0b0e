#pragma once
// The host's paths are UTF-8 text. std::filesystem reads a narrow string in the system's own
// narrow encoding, which on Windows is the ANSI code page: paths cross over through these.
#include <filesystem>
#include <string>
#include <string_view>

namespace gk {

inline std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathUtf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace gk
