#pragma once
// Private-profile storage: the system service behind INI files. The portable engine below
// keeps the Windows conventions (see ini_text.h) and serves Linux and the simulated desktop;
// a Windows backend would hand the same calls to GetPrivateProfileStringA and
// WritePrivateProfileStringA.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gk {

// A write the system refused; the message names the file.
class IniWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // As GetPrivateProfileString with a buffer of bufferSize ANSI characters: the value of key in
  // section, or def (trailing blanks dropped); one pair of matching quotes dropped; at most
  // bufferSize - 1 ANSI characters. Never fails: an unreadable file reads as missing.
  virtual std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                                std::string_view def, std::size_t bufferSize) = 0;
  // As WritePrivateProfileString: sets key in section and has the file on disk on return.
  // Throws IniWriteError when the file cannot be written.
  virtual void WriteString(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view value) = 0;
};

// The portable engine over files on disk.
ProfileStore& PortableProfileStore();

}  // namespace gk
