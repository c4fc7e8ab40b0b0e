#include "bridge/command.h"

#include <cstdint>

#include "util/ascii.h"

namespace gk {
namespace {

// FNV-1a over the lower-cased name.
std::uint32_t HashNoCase(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 16777619u;
  return h;
}

}  // namespace

CommandIndex::CommandIndex(std::span<const Command> commands) {
  std::size_t size = 16;
  while (size < 2 * commands.size()) size *= 2;
  FSlots.assign(size, nullptr);
  const std::size_t mask = size - 1;
  for (const Command& c : commands) {
    std::size_t slot = HashNoCase(c.name) & mask;
    while (FSlots[slot]) slot = (slot + 1) & mask;
    FSlots[slot] = &c;
  }
}

const Command* CommandIndex::Find(std::string_view name) const {
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t slot = HashNoCase(name) & mask; FSlots[slot]; slot = (slot + 1) & mask)
    if (EqualsNoCase(FSlots[slot]->name, name)) return FSlots[slot];
  return nullptr;
}

}  // namespace gk
