#pragma once
// INI files through Windows' own private-profile functions (GetPrivateProfileStringA and
// WritePrivateProfileStringA): the profile store of the Windows desktop. The host's text is UTF-8
// and goes to the functions in the ANSI code page (util/text.h), the code page of the files.
#include "storage/profile_store.h"

namespace gk::win32 {

class Win32ProfileStore : public ProfileStore {
 public:
  std::string GetString(const std::string& path, std::string_view section, std::string_view key, std::string_view def,
                        std::size_t bufferSize) override;
  void WriteString(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value) override;
};

}  // namespace gk::win32
