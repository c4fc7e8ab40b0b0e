#include "method_tables.h"

#include <stdexcept>
#include <vector>

namespace gk {
namespace {

constexpr CommandGroup kGroups[] = {
    CommandGroup::WindowGeometry, CommandGroup::WindowState,     CommandGroup::FurtherWindows,
    CommandGroup::TrayMenu,       CommandGroup::IniFiles,        CommandGroup::SavedValues,
    CommandGroup::Listeners,      CommandGroup::NetworkAndShell,
};

std::string_view TypeName(ParameterType type) {
  switch (type) {
    case ParameterType::String:
      return "String";
    case ParameterType::Number:
      return "Number";
    case ParameterType::Boolean:
      return "Boolean";
  }
  return {};
}

std::string_view ReplyName(ReplyKind reply) {
  switch (reply) {
    case ReplyKind::None:
      return "none";
    case ReplyKind::Number:
      return "Number";
    case ReplyKind::Boolean:
      return "Boolean";
    case ReplyKind::String:
      return "String";
  }
  return {};
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
    text.remove_prefix(lines.back().size());
  }
  return lines;
}

bool IsTableLine(std::string_view line) { return line.starts_with("|"); }

std::string_view WithoutLineBreak(std::string_view line) {
  while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

std::string MethodTableRow(const CommandDescription& command) {
  std::string signature = std::string(command.method.Name()) + "(";
  for (const Parameter& p : command.method.Parameters())
    signature += (signature.back() == '(' ? "" : ", ") + std::string(p.name) + ": " + std::string(TypeName(p.type));
  signature += ")";
  return "| `" + signature + "` | `" + std::string(command.request) + "` | " + std::string(ReplyName(command.reply)) +
         " | " + std::string(command.doc) + " |";
}

std::string MethodTable(CommandGroup group) {
  std::string table = "| Method | Request | Reply | What it does |\n|---|---|---|---|\n";
  for (const CommandDescription& command : CommandDescriptions())
    if (command.group == group) table += MethodTableRow(command) + "\n";
  return table;
}

std::string WithMethodTables(std::string_view markdown) {
  const std::vector<std::string_view> lines = Lines(markdown);
  std::vector<std::string> out(lines.begin(), lines.end());
  for (CommandGroup group : kGroups) {
    const std::string heading = "### " + std::string(GroupTitle(group));
    std::size_t at = 0;
    while (at < lines.size() && WithoutLineBreak(lines[at]) != heading) ++at;
    // Its table: the first run of lines starting with "|" before the next heading.
    do ++at;
    while (at < lines.size() && !IsTableLine(lines[at]) && !lines[at].starts_with("#"));
    if (at >= lines.size() || !IsTableLine(lines[at]))
      throw std::runtime_error("no heading \"" + heading + "\" with a method table under it");
    out[at] = MethodTable(group);
    while (++at < lines.size() && IsTableLine(lines[at])) out[at].clear();
  }
  std::string text;
  for (const std::string& line : out) text += line;
  return text;
}

}  // namespace gk
