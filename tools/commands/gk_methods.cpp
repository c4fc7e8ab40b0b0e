#include "gk_methods.h"

#include <stdexcept>

namespace gk {
namespace {

// The call that sends the request: its name, then the parameters in order, DefaultValue as a
// string where the command asks for that.
std::string Call(const CommandDescription& command) {
  std::string out = "\"" + std::string(command.SentName()) + "\"";
  for (const Parameter& p : command.method.Parameters()) {
    const bool asString = command.Has(kDefaultAsString) && p.name == "DefaultValue";
    out += ", " + (asString ? "String(" + std::string(p.name) + ")" : std::string(p.name));
  }
  return "ExternalInterface.call(" + out + ")";
}

std::string Body(const CommandDescription& command) {
  const std::string call = Call(command);
  switch (command.reply) {
    case ReplyKind::None:
      if (command.Has(kNeedsCallBack)) return "if (CallBack !== null && CallBack !== undefined) { " + call + "; }";
      return call + ";";
    case ReplyKind::Number:
      return "return Number(" + call + ");";
    case ReplyKind::Boolean:
      return "return Boolean(" + call + ");";
    case ReplyKind::String:
      return "return " + call + ";";
  }
  return {};
}

// Why a method does more than send its parameters, for the reader of the written source.
std::string Note(const CommandDescription& command) {
  if (command.Has(kNeedsCallBack)) return "Without a callback there is nobody to report progress to: nothing is sent.";
  if (command.Has(kDefaultAsString)) return "The host reads the default as text, so it always goes as a string.";
  if (command.Has(kSendsMethodSpelling))
    return "The host matches names without regard to case: this reaches " + std::string(command.request) + ".";
  if (command.method.Name() != command.request) return "Reaches " + std::string(command.request) + ".";
  return {};
}

}  // namespace

std::string GkMethodSource(const CommandDescription& command) {
  std::string params;
  for (const Parameter& p : command.method.Parameters()) params += (params.empty() ? "" : ", ") + std::string(p.name);
  return std::string(command.method.Name()) + ": function (" + params + ") { " + Body(command) + " },";
}

std::string WithGkMethods(std::string_view source) {
  std::string out;
  int markers = 0;
  while (!source.empty()) {
    const std::size_t end = source.find('\n');
    const std::string_view line = source.substr(0, end == std::string_view::npos ? source.size() : end + 1);
    source.remove_prefix(line.size());
    const std::size_t text = line.find_first_not_of(" \t");
    std::string_view trimmed = text == std::string_view::npos ? std::string_view() : line.substr(text);
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r' || trimmed.back() == ' '))
      trimmed.remove_suffix(1);
    if (trimmed != kGkMethodsMarker) {
      out += line;
      continue;
    }
    ++markers;
    const std::string indent(line.substr(0, text));
    for (const CommandDescription& command : CommandDescriptions()) {
      if (const std::string note = Note(command); !note.empty()) out += indent + "// " + note + "\n";
      out += indent + GkMethodSource(command) + "\n";
    }
  }
  if (markers != 1)
    throw std::runtime_error("the bridge movie's source must have the line \"" + std::string(kGkMethodsMarker) +
                             "\" once, where the commands' methods go");
  return out;
}

}  // namespace gk
