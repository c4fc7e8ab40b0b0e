/*
 * Reads and writes typed values through the platform's profile store. Integers and booleans travel
 * as text by way of ReadString and WriteString, and no value is kept here, so each call goes to
 * the store.
 */
#include "seam/ini_file.h"

#include "util/numbers.h"
#include "seam/platform.h"
#include "storage/profile_store.h"

namespace gk {

IniFile::IniFile(std::string path) : FFileName(std::move(path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
  return CurrentPlatform().Profiles().GetString(FFileName, section, ident, def, kMaxValueLength + 1);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view ident, std::int32_t def) const {
  // A missing key reads as empty text, which leaves the choice of def to WholeNumberOr alone.
  return WholeNumberOr(ReadString(section, ident, ""), def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  // Zero is false and any other number true, so a stored 2 reads as true.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  CurrentPlatform().Profiles().WriteString(FFileName, section, ident, value);
}

void IniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

}  // namespace gk
