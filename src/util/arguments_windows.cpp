#include <windows.h>
#include <shellapi.h>

#include "util/arguments.h"
#include "util/text.h"

namespace gk {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return {argv + (argc > 0 ? 1 : 0), argv + argc};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    std::wstring_view arg(wide[i]);
    arguments.push_back(
        text::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(arg.data()), arg.size())));
  }
  ::LocalFree(wide);
  return arguments;
}

}  // namespace gk
