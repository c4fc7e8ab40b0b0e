// Where the running executable is, on Windows: its path as UTF-8 with '/' between folders
// ("C:/Games/Sprite/glimmerkit.exe"), the separator the host joins movie paths with.
#include <windows.h>

#include <vector>

#include "util/paths.h"
#include "util/text.h"

namespace gk {

std::string ExePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) {
      std::string path = text::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), n));
      for (char& c : path)
        if (c == '\\') c = '/';
      return path;
    }
    buffer.resize(buffer.size() * 2);  // a long path: try again with room for it
  }
}

}  // namespace gk
