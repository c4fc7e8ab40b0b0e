#pragma once
// AVM1 action codes used by the compiler and understood by the disassembler. Codes of 0x80
// and above carry a 16-bit length and a payload.

#include <cstdint>
#include <string_view>

namespace gk::swf::op {

enum : std::uint8_t {
  End = 0x00,
  NextFrame = 0x04,
  PrevFrame = 0x05,
  Play = 0x06,
  Stop = 0x07,
  Add = 0x0A,
  Subtract = 0x0B,
  Multiply = 0x0C,
  Divide = 0x0D,
  Equals = 0x0E,
  Less = 0x0F,
  And = 0x10,
  Or = 0x11,
  Not = 0x12,
  Pop = 0x17,
  ToInteger = 0x18,
  GetVariable = 0x1C,
  SetVariable = 0x1D,
  Trace = 0x26,
  DefineLocal = 0x3C,
  CallFunction = 0x3D,
  Return = 0x3E,
  Modulo = 0x3F,
  NewObject = 0x40,
  DefineLocal2 = 0x41,
  InitArray = 0x42,
  InitObject = 0x43,
  TypeOf = 0x44,
  Add2 = 0x47,
  Less2 = 0x48,
  Equals2 = 0x49,
  ToNumber = 0x4A,
  ToString = 0x4B,
  PushDuplicate = 0x4C,
  StackSwap = 0x4D,
  GetMember = 0x4E,
  SetMember = 0x4F,
  Increment = 0x50,
  Decrement = 0x51,
  CallMethod = 0x52,
  NewMethod = 0x53,
  StrictEquals = 0x66,
  Greater = 0x67,
  GotoFrame = 0x81,
  StoreRegister = 0x87,
  ConstantPool = 0x88,
  DefineFunction2 = 0x8E,
  Push = 0x96,
  Jump = 0x99,
  GetURL2 = 0x9A,
  If = 0x9D,
  DefineFunction = 0x9B,
};

// Value types inside an ActionPush payload.
enum class PushType : std::uint8_t {
  String = 0,
  Float = 1,
  Null = 2,
  Undefined = 3,
  Register = 4,
  Bool = 5,
  Double = 6,
  Integer = 7,
  Constant8 = 8,
  Constant16 = 9,
};

// Mnemonic of an action code ("CallMethod"), or empty when unknown.
std::string_view Name(std::uint8_t code);

}  // namespace gk::swf::op
