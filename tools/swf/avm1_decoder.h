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
  unsigned index = 0;    // register or constant index
  bool resolved = true;  // Constant8/16: false when the block declares no such constant before
};

struct Action {
  size_t offset = 0;  // of the action code within the block
  size_t next = 0;    // offset just after the action's own payload (a function body starts here)
  std::uint8_t code = 0;
  std::vector<PushValue> values;          // Push
  std::vector<std::string> strings;       // ConstantPool entries; function parameters; GetURL's URL
                                          // and target; SetTarget's and GoToLabel's text
  std::string name;                       // function name; Try's catch variable
  int branch = 0;                         // Jump/If offset, relative to `next`
  unsigned reg = 0;                       // StoreRegister; Try's catch register; DefineFunction2's count
  std::vector<unsigned> registers;        // DefineFunction2: each parameter's register (0: by name)
  unsigned frame = 0;                     // GotoFrame, WaitForFrame; GotoFrame2's scene bias
  unsigned skip = 0;                      // WaitForFrame(2): actions skipped when not loaded
  unsigned flags = 0;                     // GetURL2, GotoFrame2, Try, DefineFunction2
  size_t bodySize = 0;                    // DefineFunction(2) and With body length; Try's try block
  size_t catchSize = 0, finallySize = 0;  // Try
  std::vector<std::uint8_t> raw;          // payload of actions without operands, or trailing bytes
};

// Reads actions until ActionEnd (included) or the end of the data. Constant references in
// pushes are resolved against the last ConstantPool seen; a reference that no earlier pool of
// the block holds (players keep the pool of an earlier block) is left unresolved. Throws FormatError on bad payloads,
// with the offset in the movie counted from `base`, where the block starts.
std::vector<Action> DecodeActions(std::span<const std::uint8_t> block, size_t base = 0);

}  // namespace gk::swf
