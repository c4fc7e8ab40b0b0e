// The INI commands: a movie reads and writes settings in INI files beside the executable.
// Each call opens the file, does one read or one write, and is done with it; a write is on
// disk before the command returns.
#include <string>

#include "bridge/txml.h"
#include "storage/ini_file.h"
#include "util/paths.h"

namespace gk {
namespace {

constexpr int kIniArgs = 4;  // IniFile, Section, Ident, then Value or DefaultValue

bool KindIs(const TXML& bridge, int i, std::string_view kind) {
  std::string actual = bridge.ReadArgKind(i);
  if (actual.size() != kind.size()) return false;
  for (std::size_t k = 0; k < kind.size(); ++k) {
    char c = actual[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kind[k]) return false;
  }
  return true;
}

// The three texts every INI command starts with.
struct IniTarget {
  std::string file;
  std::string section;
  std::string ident;

  // A name that steps out of the executable's folder names no file a movie may use: reading it
  // gives the defaults, as a missing file does, and writing it does nothing.
  bool Refused() const { return HasParentStep(file); }
  // An empty path names no file: every key of it reads as missing.
  IniFile Open() const { return IniFile(Refused() ? std::string() : ResolveMoviePath(file)); }
};

IniTarget ReadTarget(const TXML& bridge) {
  return {bridge.ReadArgText(0), bridge.ReadArgText(1), bridge.ReadArgText(2)};
}

// Writers whose value is a text: a string for IniWriteString, a number (stored exactly as the
// movie sent it) for IniWriteInteger and IniWriteDateTime.
void WriteText(TXML& bridge, std::string_view requiredKind) {
  if (bridge.ArgCount() != kIniArgs) return;
  IniTarget target = ReadTarget(bridge);
  std::string value = bridge.ReadArgText(3);
  if (target.file.empty()) return;
  if (!KindIs(bridge, 3, requiredKind)) return;
  if (target.Refused()) return;
  target.Open().WriteString(target.section, target.ident, value);
}

// Readers whose reply is "<number>%s</number>": the text read, whatever it holds.
void ReadNumberText(TXML& bridge) {
  if (bridge.ArgCount() != kIniArgs) return;
  IniTarget target = ReadTarget(bridge);
  std::string def = bridge.ReadArgText(3);
  if (target.file.empty()) return;
  bridge.ReplyNumberText(target.Open().ReadString(target.section, target.ident, def));
}

}  // namespace

void TXML::DoIniWriteString() { WriteText(*this, "string"); }
void TXML::DoIniWriteInteger() { WriteText(*this, "number"); }
void TXML::DoIniWriteDateTime() { WriteText(*this, "number"); }

void TXML::DoIniWriteBoolean() {
  if (ArgCount() != kIniArgs) return;
  IniTarget target = ReadTarget(*this);
  bool value = ReadArgBool(3);
  if (target.file.empty() || target.Refused()) return;
  target.Open().WriteBool(target.section, target.ident, value);
}

void TXML::DoIniReadString() {
  if (ArgCount() != kIniArgs) return;
  IniTarget target = ReadTarget(*this);
  std::string def = ReadArgText(3);
  if (target.file.empty()) return;
  std::string value = target.Open().ReadString(target.section, target.ident, def);
  if (value.empty())
    ReplyUndefined();
  else
    ReplyString(value);
}

void TXML::DoIniReadInteger() { ReadNumberText(*this); }
void TXML::DoIniReadDateTime() { ReadNumberText(*this); }

void TXML::DoIniReadBoolean() {
  if (ArgCount() != kIniArgs) return;
  IniTarget target = ReadTarget(*this);
  bool def = ReadArgBool(3);
  if (target.file.empty()) return;
  ReplyBool(target.Open().ReadBool(target.section, target.ident, def));
}

}  // namespace gk
