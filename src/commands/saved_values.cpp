// SaveValue and LoadValue: movies hand texts to each other, and keep them across reloads,
// through one table in memory that the host keeps.
#include "commands/saved_values.h"

#include "bridge/txml.h"
#include "host/host.h"

namespace gk {

namespace {

TSaveValue* FindSaved(const std::string& name) {
  for (TSaveValue& record : CurrentHost().SavedValues())
    if (record.Name == name) return &record;
  return nullptr;
}

}  // namespace

void TXML::DoSaveValue() {
  if (ArgCount() != 2) return;
  std::string name = ReadArgText(0);
  std::string value = ReadArgText(1);
  if (TSaveValue* record = FindSaved(name))
    record->Value = std::move(value);
  else
    CurrentHost().SavedValues().push_back({std::move(name), std::move(value)});
}

void TXML::DoLoadValue() {
  if (ArgCount() != 1) return;
  const TSaveValue* record = FindSaved(ReadArgText(0));
  if (!record) return;  // never saved: no reply at all
  if (record->Value.empty())
    ReplyUndefined();
  else
    ReplyString(record->Value);
}

}  // namespace gk
