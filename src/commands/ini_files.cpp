// The INI commands: a movie reads and writes settings in INI files beside the executable.
// Each call opens the file, does one read or one write, and is done with it; a write is on
// disk before the command returns.
#include <string>

#include "bridge/txml.h"
#include "commands/handlers.h"
#include "seam/ini_file.h"
#include "util/paths.h"

namespace gk {
namespace {

// Every INI command takes four arguments: IniFile, Section, Ident, then Value or DefaultValue.

bool KindIs(const Arguments& args, int i, std::string_view kind) {
  const std::string& actual = args.Kind(i);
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

IniTarget ReadTarget(const Arguments& args) { return {args.Text(0), args.Text(1), args.Text(2)}; }

// Writers whose value is a text: a string for IniWriteString, a number (stored exactly as the
// movie sent it) for IniWriteInteger and IniWriteDateTime.
std::optional<Reply> WriteText(const Arguments& args, std::string_view requiredKind) {
  IniTarget target = ReadTarget(args);
  const std::string& value = args.Text(3);
  if (target.file.empty() || !KindIs(args, 3, requiredKind) || target.Refused()) return std::nullopt;
  target.Open().WriteString(target.section, target.ident, value);
  return std::nullopt;
}

// Readers whose reply is "<number>%s</number>": the text read, whatever it holds.
std::optional<Reply> ReadNumberText(const Arguments& args) {
  IniTarget target = ReadTarget(args);
  const std::string& def = args.Text(3);
  if (target.file.empty()) return std::nullopt;
  return EncodeNumberText(target.Open().ReadString(target.section, target.ident, def));
}

}  // namespace

std::optional<Reply> DoIniWriteString(CommandContext&, const Arguments& args) { return WriteText(args, "string"); }
std::optional<Reply> DoIniWriteInteger(CommandContext&, const Arguments& args) { return WriteText(args, "number"); }
std::optional<Reply> DoIniWriteDateTime(CommandContext&, const Arguments& args) { return WriteText(args, "number"); }

std::optional<Reply> DoIniWriteBoolean(CommandContext&, const Arguments& args) {
  IniTarget target = ReadTarget(args);
  bool value = args.Bool(3);
  if (target.file.empty() || target.Refused()) return std::nullopt;
  target.Open().WriteBool(target.section, target.ident, value);
  return std::nullopt;
}

std::optional<Reply> DoIniReadString(CommandContext&, const Arguments& args) {
  IniTarget target = ReadTarget(args);
  const std::string& def = args.Text(3);
  if (target.file.empty()) return std::nullopt;
  std::string value = target.Open().ReadString(target.section, target.ident, def);
  return value.empty() ? EncodeUndefined() : EncodeString(value);
}

std::optional<Reply> DoIniReadInteger(CommandContext&, const Arguments& args) { return ReadNumberText(args); }
std::optional<Reply> DoIniReadDateTime(CommandContext&, const Arguments& args) { return ReadNumberText(args); }

std::optional<Reply> DoIniReadBoolean(CommandContext&, const Arguments& args) {
  IniTarget target = ReadTarget(args);
  bool def = args.Bool(3);
  if (target.file.empty()) return std::nullopt;
  return EncodeBool(target.Open().ReadBool(target.section, target.ident, def));
}

}  // namespace gk
