#pragma once
// Decodes an AVM1 action block into a flat list of actions. Function bodies follow their
// DefineFunction in the list, as they follow it in the bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "avm1_opcodes.h"

namespace gk::swf {

struct PushValue {
  op::PushType type = op::PushType::Undefined;
  std::string text;   // String; the pooled string for Constant8/16 when the pool is known
  double number = 0;  // Float, Double, Integer
  bool boolean = false;
  unsigned index = 0;  // register or constant index
};

struct Action {
  size_t offset = 0;  // of the action code within the block
  size_t next = 0;    // offset just after the action's own payload (a function body starts here)
  std::uint8_t code = 0;
  std::vector<PushValue> values;     // Push
  std::vector<std::string> strings;  // ConstantPool entries; function parameters
  std::string name;                  // function name
  int branch = 0;                    // Jump/If offset, relative to `next`
  unsigned reg = 0;                  // StoreRegister
  size_t bodySize = 0;               // DefineFunction(2) body length
  std::vector<std::uint8_t> raw;     // payload of actions not decoded further
};

// Reads actions until ActionEnd (included) or the end of the data. Constant references in
// pushes are resolved against the last ConstantPool seen. Throws FormatError on bad payloads,
// with the offset in the movie counted from `base`, where the block starts.
std::vector<Action> DecodeActions(std::span<const std::uint8_t> block, size_t base = 0);

}  // namespace gk::swf
