#pragma once
// The description of a command (commands/command_list.h) as a value: its request name, the GK
// method of the bridge movie with its typed parameters, its reply, its flags, and the table and
// line of docs/skin-authors.md that tell skin authors about it. It is read at compile time and
// depends on the standard library only, so that the build's own tool that writes the bridge
// movie's methods (tools/commands) and the tests read the very description the host runs.
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

namespace gk {

// The method tables of docs/skin-authors.md, in the order of the page.
enum class CommandGroup {
  WindowGeometry,
  WindowState,
  FurtherWindows,
  TrayMenu,
  IniFiles,
  SavedValues,
  Listeners,
  NetworkAndShell,
};

// The heading of a group's table in docs/skin-authors.md.
constexpr std::string_view GroupTitle(CommandGroup group) {
  switch (group) {
    case CommandGroup::WindowGeometry:
      return "Window geometry";
    case CommandGroup::WindowState:
      return "Window state and appearance";
    case CommandGroup::FurtherWindows:
      return "Further windows";
    case CommandGroup::TrayMenu:
      return "Tray menu and messages";
    case CommandGroup::IniFiles:
      return "INI files";
    case CommandGroup::SavedValues:
      return "Values shared by all windows";
    case CommandGroup::Listeners:
      return "Listeners";
    case CommandGroup::NetworkAndShell:
      return "Network and shell";
  }
  return "";
}

// What a command answers, and so what its GK method gives back: nothing, the answer converted by
// Number() or Boolean(), or the answer as it came (a string, or undefined when there is none).
enum class ReplyKind { None, Number, Boolean, String };

// The ActionScript type a skin passes for a parameter.
enum class ParameterType { String, Number, Boolean };

struct Parameter {
  std::string_view name;
  ParameterType type;
};

// What sets single commands apart; each quirk of a historical method is said here once.
enum CommandFlag : unsigned {
  kNoFlags = 0,
  // The command reaches the network (the request fuzz target never delivers it).
  kNetwork = 1u << 0,
  // The GK method sends nothing when its parameter CallBack is null or undefined: without a
  // callback there is nobody to report progress to.
  kNeedsCallBack = 1u << 1,
  // The GK method sends its parameter DefaultValue converted to a string: the host reads that
  // default as text.
  kDefaultAsString = 1u << 2,
  // The GK method sends its own spelling of the name, which the host matches without regard to
  // case (MainReload reaches MainReLoad).
  kSendsMethodSpelling = 1u << 3,
};

// A GK method as skins call it, "Name(First: Type, Second: Type)", read at compile time: a
// signature of another form, or a type other than String, Number and Boolean, does not compile.
class MethodSignature {
 public:
  static constexpr std::size_t kMaxParameters = 8;

  constexpr explicit MethodSignature(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || !text.ends_with(')')) Malformed();
    FName = Identifier(text.substr(0, open));
    std::string_view list = text.substr(open + 1, text.size() - open - 2);
    while (!list.empty()) {
      const std::size_t comma = list.find(", ");
      const std::string_view item = list.substr(0, comma);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
      const std::size_t colon = item.find(": ");
      if (colon == std::string_view::npos || FCount == kMaxParameters) Malformed();
      FParameters[FCount++] = {Identifier(item.substr(0, colon)), TypeNamed(item.substr(colon + 2))};
    }
  }

  constexpr std::string_view Name() const { return FName; }
  constexpr std::span<const Parameter> Parameters() const { return {FParameters.data(), FCount}; }
  // How many arguments the command reads: one per parameter.
  constexpr int Arity() const { return static_cast<int>(FCount); }
  constexpr bool HasParameter(std::string_view name) const {
    for (const Parameter& p : Parameters())
      if (p.name == name) return true;
    return false;
  }

 private:
  static void Malformed() { throw std::invalid_argument("a GK method is written Name(Parameter: Type, ...)"); }

  static constexpr std::string_view Identifier(std::string_view text) {
    if (text.empty()) Malformed();
    for (char c : text) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      if (!letter && !(c >= '0' && c <= '9')) Malformed();
    }
    return text;
  }

  static constexpr ParameterType TypeNamed(std::string_view type) {
    if (type == "String") return ParameterType::String;
    if (type == "Number") return ParameterType::Number;
    if (type != "Boolean") Malformed();
    return ParameterType::Boolean;
  }

  std::string_view FName;
  std::array<Parameter, kMaxParameters> FParameters{};
  std::size_t FCount = 0;
};

struct CommandDescription {
  std::string_view request;  // the name the host matches, without regard to case; the handler is Do<request>
  MethodSignature method;    // the GK method as skins call it
  CommandGroup group;
  ReplyKind reply;
  unsigned flags;        // CommandFlag values
  std::string_view doc;  // what it does, for skin authors (Markdown)

  constexpr bool Has(CommandFlag flag) const { return (flags & flag) != 0; }

  // The request name the GK method sends.
  constexpr std::string_view SentName() const { return Has(kSendsMethodSpelling) ? method.Name() : request; }

  // Whether the flags name parameters the method has, and a spelling the host finds; a method
  // that may send nothing answers nothing.
  constexpr bool FlagsFit() const {
    if (Has(kNeedsCallBack) && (!method.HasParameter("CallBack") || reply != ReplyKind::None)) return false;
    if (Has(kDefaultAsString) && !method.HasParameter("DefaultValue")) return false;
    if (Has(kSendsMethodSpelling)) {
      constexpr auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      const std::string_view a = method.Name(), b = request;
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
  }
};

// Every command, in the order of the host's table.
inline constexpr CommandDescription kCommandDescriptions[] = {
#define GK_COMMAND(request, group, reply, flags, signature, doc) \
  {#request, MethodSignature(signature), CommandGroup::group, ReplyKind::reply, flags, doc},
#include "commands/command_list.h"
#undef GK_COMMAND
};

constexpr std::span<const CommandDescription> CommandDescriptions() { return kCommandDescriptions; }

// The description of the command named exactly `request` (a table row's name), or nullptr.
constexpr const CommandDescription* FindCommandDescription(std::string_view request) {
  for (const CommandDescription& c : kCommandDescriptions)
    if (c.request == request) return &c;
  return nullptr;
}

constexpr bool EveryCommandsFlagsFit() {
  for (const CommandDescription& c : kCommandDescriptions)
    if (!c.FlagsFit()) return false;
  return true;
}
static_assert(EveryCommandsFlagsFit(),
              "a command's flags name a parameter its method lacks, a spelling the host would not find, or a "
              "reply of a method that may send nothing");

}  // namespace gk
