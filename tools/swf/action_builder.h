#pragma once
// Assembles AVM1 byte code for one action block: pushes (merged into one Push where possible,
// strings through a constant pool), branches to labels, and function bodies whose length is
// patched in when they end.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "byte_buffer.h"

namespace gk::swf {

class ActionBuilder {
 public:
  // A limit of the byte code format was exceeded; `line` is the source line of the construct.
  struct LimitError : std::length_error {
    LimitError(int line, const std::string& message) : std::length_error(message), line(line) {}
    int line;
  };

  // Source line of what is emitted next; branches remember it for error messages.
  void SetLine(int line) { FLine = line; }

  struct Label {
    int id;
  };

  void Op(std::uint8_t code);
  void PushString(const std::string& s);
  void PushNumber(double d);
  void PushBool(bool b);
  void PushNull();
  void PushUndefined();
  void PushRegister(std::uint8_t reg);
  void StoreRegister(std::uint8_t reg);
  // GetURL2: pops the target and the URL; flags 0 loads a movie ("_levelN" targets a level).
  void GetUrl2(std::uint8_t flags);
  // An action with a payload of its own (GotoFrame, GetURL, GoToLabel, GotoFrame2, ...).
  void Action(std::uint8_t code, const Bytes& payload);

  // Try: the try block is what is emitted until the first Mark, the catch block until the
  // second, the finally block until EndTry. Throws LimitError for blocks over 65535 bytes.
  size_t BeginTry(bool hasCatch, bool hasFinally, const std::string& catchName);
  // Ends the current piece of a Try (the next action starts a new one).
  void MarkTry(size_t handle);
  void EndTry(size_t handle);

  Label NewLabel();
  void Bind(Label label);
  // Jump or If to a label, bound before or after.
  void Branch(std::uint8_t code, Label label);

  // DefineFunction: the body is what is emitted until EndFunction(handle).
  // Throws LimitError when the body is longer than 65535 bytes.
  size_t BeginFunction(const std::string& name, const std::vector<std::string>& params);
  void EndFunction(size_t handle);

  // The finished block: ConstantPool (when any string was pooled), the code, ActionEnd.
  // Throws LimitError for a branch farther than 32 KB.
  Bytes Finish();

 private:
  void BeginPush();
  void EndPushValue();
  void BeginAction(std::uint8_t code, size_t payloadSize);

  Bytes FCode;
  size_t openPush_ = SIZE_MAX;  // offset of the Push that later values may join
  std::vector<std::string> FPool;
  std::map<std::string, unsigned> poolIndex_;
  size_t poolBytes_ = 2;
  std::vector<size_t> FLabels;  // bound offsets, SIZE_MAX while unbound
  struct Patch {
    size_t at;  // offset of the s16 branch field
    int label;
    int line;
  };
  std::vector<Patch> FPatches;
  struct TryBlock {
    size_t sizesAt;             // offset of the try size field; catch and finally sizes follow
    std::vector<size_t> marks;  // where the try block starts, then where each piece ends
  };
  std::vector<TryBlock> FTries;
  int FLine = 0;
};

}  // namespace gk::swf
