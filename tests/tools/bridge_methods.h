#pragma once
// The bridge movie's GK methods, one row each: what a skin calls, the request the host gets,
// and what the method does with the host's answer. The commands' rows are read from their
// descriptions (commands/command_list.h); the two methods that are not one command are written
// here. Shared by every test of the bridge movie.

#include <string>
#include <vector>

#include "commands/command_description.h"

namespace gk::bridge_methods {

enum class Result { None, Number, Boolean, Unchanged };

// One row per GK method: its parameters, the request it sends, the request's arguments
// (parameter names; String(x) means the parameter converted to a string) and what the
// method does with the host's answer. An empty request means the method sends none.
struct MethodRow {
  std::string method;
  std::vector<std::string> params;
  std::string request;
  std::vector<std::string> args;
  Result result;
};

inline Result ResultOf(ReplyKind reply) {
  switch (reply) {
    case ReplyKind::None:
      return Result::None;
    case ReplyKind::Number:
      return Result::Number;
    case ReplyKind::Boolean:
      return Result::Boolean;
    case ReplyKind::String:
      return Result::Unchanged;
  }
  return Result::None;
}

// What a command's description says its method does.
inline MethodRow RowOf(const CommandDescription& command) {
  MethodRow row{std::string(command.method.Name()), {}, std::string(command.SentName()), {}, ResultOf(command.reply)};
  for (const Parameter& p : command.method.Parameters()) {
    const std::string name(p.name);
    row.params.push_back(name);
    row.args.push_back(command.Has(kDefaultAsString) && name == "DefaultValue" ? "String(" + name + ")" : name);
  }
  return row;
}

inline const std::vector<MethodRow> kMethods = [] {
  std::vector<MethodRow> rows;
  for (const CommandDescription& command : CommandDescriptions()) rows.push_back(RowOf(command));
  rows.push_back({"FullScreen", {}, "GetScreenHeight,GetScreenWidth,SetSize,MoveTo", {}, Result::None});
  rows.push_back({"addCallback", {"methodName", "instance", "method"}, "", {}, Result::Unchanged});
  return rows;
}();

}  // namespace gk::bridge_methods
