/*
 * Appends encoded actions to one growing buffer and fills in lengths and jump distances once they
 * are known. Push values go through BeginPush and EndPushValue, which keep one Push open so that
 * adjacent values share its header; other actions, bound labels and block ends close it. Strings
 * gather in a separate pool that Finish writes ahead of the code. A function or Try is ended with
 * the handle its Begin call returned, and a label that is branched to must be bound before Finish.
 */
#include "action_builder.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "avm1_opcodes.h"

namespace gk::swf {
namespace {
// The ConstantPool action's length field is 16 bits; leave room for its count.
constexpr size_t kMaxPoolBytes = 0xFFFF;
// Compared after a value is in: at exactly 65,280 bytes the Push stays open, a 9-byte Double then
// brings it to 65,289, and the next value starts a new Push.
constexpr size_t kMaxPushPayload = 0xFF00;
}  // namespace

// Codes below 0x80 are a lone byte, so payloadSize matters only for the others; the caller appends
// the payload itself.
void ActionBuilder::BeginAction(std::uint8_t code, size_t payloadSize) {
  openPush_ = SIZE_MAX;
  PutU8(FCode, code);
  if (code >= 0x80) PutU16(FCode, static_cast<unsigned>(payloadSize));
}

void ActionBuilder::Op(std::uint8_t code) { BeginAction(code, 0); }

void ActionBuilder::BeginPush() {
  if (openPush_ != SIZE_MAX) return;
  BeginAction(op::Push, 0);
  // Points at the code byte, three back over the code and its length. Set after BeginAction, which
  // clears it.
  openPush_ = FCode.size() - 3;
}

// Fixes the open Push's length after a value was appended; a long Push is closed so that
// its 16-bit length cannot overflow.
void ActionBuilder::EndPushValue() {
  size_t payload = FCode.size() - openPush_ - 3;
  SetU16(FCode, openPush_ + 1, static_cast<unsigned>(payload));
  if (payload > kMaxPushPayload) openPush_ = SIZE_MAX;
}

void ActionBuilder::PushString(const std::string& s) {
  auto it = poolIndex_.find(s);
  // poolBytes_ starts at 2 for the count field, and each string adds its length plus a terminator.
  // A new string that no longer fits is written inline in the Push instead.
  if (it == poolIndex_.end() && poolBytes_ + s.size() + 1 <= kMaxPoolBytes && FPool.size() < 0xFFFF) {
    it = poolIndex_.emplace(s, static_cast<unsigned>(FPool.size())).first;
    FPool.push_back(s);
    poolBytes_ += s.size() + 1;
  }
  BeginPush();
  if (it == poolIndex_.end()) {
    PutU8(FCode, static_cast<unsigned>(op::PushType::String));
    PutCString(FCode, s);
  } else if (it->second < 256) {
    PutU8(FCode, static_cast<unsigned>(op::PushType::Constant8));
    PutU8(FCode, it->second);
  } else {
    PutU8(FCode, static_cast<unsigned>(op::PushType::Constant16));
    PutU16(FCode, it->second);
  }
  EndPushValue();
}

void ActionBuilder::PushNumber(double d) {
  BeginPush();
  // Negative zero goes out as a Double because an Integer would lose its sign; NaN, infinities,
  // fractions and values such as 2147483648 do too. Other whole numbers take 4 bytes rather than
  // 8.
  bool integral = std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<std::int32_t>::min() &&
                  d <= std::numeric_limits<std::int32_t>::max() && !(d == 0 && std::signbit(d));
  if (integral) {
    PutU8(FCode, static_cast<unsigned>(op::PushType::Integer));
    PutU32(FCode, static_cast<std::uint32_t>(static_cast<std::int32_t>(d)));
  } else {
    PutU8(FCode, static_cast<unsigned>(op::PushType::Double));
    PutAvm1Double(FCode, d);
  }
  EndPushValue();
}

void ActionBuilder::PushBool(bool b) {
  BeginPush();
  PutU8(FCode, static_cast<unsigned>(op::PushType::Bool));
  PutU8(FCode, b ? 1 : 0);
  EndPushValue();
}

void ActionBuilder::PushNull() {
  BeginPush();
  PutU8(FCode, static_cast<unsigned>(op::PushType::Null));
  EndPushValue();
}

void ActionBuilder::PushUndefined() {
  BeginPush();
  PutU8(FCode, static_cast<unsigned>(op::PushType::Undefined));
  EndPushValue();
}

void ActionBuilder::PushRegister(std::uint8_t reg) {
  BeginPush();
  PutU8(FCode, static_cast<unsigned>(op::PushType::Register));
  PutU8(FCode, reg);
  EndPushValue();
}

void ActionBuilder::StoreRegister(std::uint8_t reg) {
  BeginAction(op::StoreRegister, 1);
  PutU8(FCode, reg);
}

void ActionBuilder::GetUrl2(std::uint8_t flags) {
  BeginAction(op::GetURL2, 1);
  PutU8(FCode, flags);
}

void ActionBuilder::Action(std::uint8_t code, const Bytes& payload) {
  BeginAction(code, payload.size());
  FCode.insert(FCode.end(), payload.begin(), payload.end());
}

size_t ActionBuilder::BeginTry(bool hasCatch, bool hasFinally, const std::string& catchName) {
  BeginAction(op::Try, 7 + catchName.size() + 1);
  PutU8(FCode, (hasCatch ? 0x01 : 0) | (hasFinally ? 0x02 : 0));
  size_t sizesAt = FCode.size();
  PutU16(FCode, 0);
  PutU16(FCode, 0);
  PutU16(FCode, 0);
  PutCString(FCode, catchName);
  FTries.push_back({sizesAt, {FCode.size()}});
  return FTries.size() - 1;
}

void ActionBuilder::MarkTry(size_t handle) {
  // Otherwise a value pushed at the start of the next block would join a Push that lies in the
  // previous one.
  openPush_ = SIZE_MAX;
  FTries[handle].marks.push_back(FCode.size());
}

void ActionBuilder::EndTry(size_t handle) {
  MarkTry(handle);
  TryBlock& t = FTries[handle];
  for (size_t piece = 0; piece < 3; ++piece) {
    // Marks 20, 50, 70, 70 give sizes 30, 20 and 0; a piece that was never marked gets 0.
    size_t size = piece + 1 < t.marks.size() ? t.marks[piece + 1] - t.marks[piece] : 0;
    if (size > 0xFFFF) throw LimitError(FLine, "try, catch or finally block longer than 65535 bytes of byte code");
    SetU16(FCode, t.sizesAt + 2 * piece, static_cast<unsigned>(size));
  }
}

ActionBuilder::Label ActionBuilder::NewLabel() {
  FLabels.push_back(SIZE_MAX);
  return Label{static_cast<int>(FLabels.size() - 1)};
}

void ActionBuilder::Bind(Label label) {
  openPush_ = SIZE_MAX;  // a branch target must start a new action
  FLabels[static_cast<size_t>(label.id)] = FCode.size();
}

void ActionBuilder::Branch(std::uint8_t code, Label label) {
  BeginAction(code, 2);
  FPatches.push_back({FCode.size(), label.id, FLine});
  PutU16(FCode, 0);
}

size_t ActionBuilder::BeginFunction(const std::string& name, const std::vector<std::string>& params) {
  // Counts the terminators, the parameter count and the body size field, but not the body, which
  // follows the action.
  size_t payload = name.size() + 1 + 2 + 2;
  for (const auto& p : params) payload += p.size() + 1;
  BeginAction(op::DefineFunction, payload);
  PutCString(FCode, name);
  PutU16(FCode, static_cast<unsigned>(params.size()));
  for (const auto& p : params) PutCString(FCode, p);
  PutU16(FCode, 0);  // body size, patched by EndFunction
  return FCode.size();
}

void ActionBuilder::EndFunction(size_t handle) {
  openPush_ = SIZE_MAX;
  size_t bodySize = FCode.size() - handle;
  if (bodySize > 0xFFFF) throw LimitError(FLine, "function body longer than 65535 bytes of byte code");
  // The handle is the offset of the body's first byte, so the size field is the two bytes before
  // it.
  SetU16(FCode, handle - 2, static_cast<unsigned>(bodySize));
}

Bytes ActionBuilder::Finish() {
  for (const Patch& p : FPatches) {
    size_t target = FLabels[static_cast<size_t>(p.label)];
    if (target == SIZE_MAX) throw std::logic_error("branch to a label that was never bound");
    // Distances count from the end of the 2-byte field: with the field at 13 and the label at 30
    // the offset is 15, with the label at 0 it is -15.
    long offset = static_cast<long>(target) - static_cast<long>(p.at + 2);
    if (offset < -32768 || offset > 32767) throw LimitError(p.line, "jump farther than 32 KB of byte code");
    SetU16(FCode, p.at, static_cast<unsigned>(offset) & 0xFFFF);
  }
  // The pool goes in front; branches and function sizes are relative, so nothing moves.
  Bytes out;
  if (!FPool.empty()) {
    PutU8(out, op::ConstantPool);
    PutU16(out, static_cast<unsigned>(poolBytes_));
    PutU16(out, static_cast<unsigned>(FPool.size()));
    for (const auto& s : FPool) PutCString(out, s);
  }
  out.insert(out.end(), FCode.begin(), FCode.end());
  PutU8(out, op::End);
  return out;
}

}  // namespace gk::swf
