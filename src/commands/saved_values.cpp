// SaveValue and LoadValue: movies hand texts to each other, and keep them across reloads,
// through one table in memory that the host keeps.
#include "host/saved_values.h"

#include "bridge/txml.h"
#include "commands/handlers.h"
#include "host/host.h"

namespace gk {

namespace {

TSaveValue* FindSaved(Host& host, const std::string& name) {
  for (TSaveValue& record : host.SavedValues())
    if (record.Name == name) return &record;
  return nullptr;
}

}  // namespace

std::optional<Reply> DoSaveValue(CommandContext& context, const Arguments& args) {
  std::string name = args.Text(0);
  std::string value = args.Text(1);
  if (TSaveValue* record = FindSaved(context.host, name))
    record->Value = std::move(value);
  else
    context.host.SavedValues().push_back({std::move(name), std::move(value)});
  return std::nullopt;
}

std::optional<Reply> DoLoadValue(CommandContext& context, const Arguments& args) {
  const TSaveValue* record = FindSaved(context.host, args.Text(0));
  if (!record) return std::nullopt;  // never saved: no reply at all
  return record->Value.empty() ? EncodeUndefined() : EncodeString(record->Value);
}

}  // namespace gk
