/*
 * Walks a block action by action: the code and declared length are read first, a second reader
 * confined to that payload picks out the operands, and the walk resumes at the declared end. The
 * constant pool and the allowance for copied text last for one DecodeActions call, and
 * ReadPushValue draws on both for pushed constants. Malformed input ends the call with a
 * FormatError, so no partial list is returned.
 */
#include "avm1_decoder.h"

#include "byte_buffer.h"

namespace gk::swf {
namespace {

// Each push of a pooled constant holds a copy of its string, so a short block that pushes a
// long constant many times would grow without bound; past this much copied text the block is
// refused.
constexpr size_t kMaxPooledTextCopied = 16u << 20;

PushValue ReadPushValue(ByteReader& in, const std::vector<std::string>& pool, size_t& pooledTextLeft) {
  PushValue v;
  size_t at = in.offset();
  v.type = static_cast<op::PushType>(in.U8());
  switch (v.type) {
    case op::PushType::String:
      v.text = in.CString();
      break;
    case op::PushType::Float:
      v.number = in.Float();
      break;
    case op::PushType::Null:
    case op::PushType::Undefined:
      break;
    case op::PushType::Register:
      v.index = in.U8();
      break;
    case op::PushType::Bool:
      v.boolean = in.U8() != 0;
      break;
    case op::PushType::Double:
      v.number = in.Avm1Double();
      break;
    case op::PushType::Integer:
      // The cast to signed comes before the widening to double: 0xFFFFFFFF becomes -1, not
      // 4294967295.
      v.number = static_cast<std::int32_t>(in.U32());
      break;
    case op::PushType::Constant8:
    case op::PushType::Constant16:
      v.index = v.type == op::PushType::Constant8 ? in.U8() : in.U16();
      if (v.index >= pool.size()) {
        // The index is kept and the text stays empty; such a reference is reported as unresolved,
        // not as bad input.
        v.resolved = false;
        break;
      }
      // Tested before the copy is made. A 1 MiB constant can be pushed 16 times, which uses up the
      // allowance, and the 17th push throws.
      if (pool[v.index].size() > pooledTextLeft)
        throw FormatError(
            "pushes of pooled constants copy more than " + std::to_string(kMaxPooledTextCopied >> 20) + " MiB of text",
            at);
      pooledTextLeft -= pool[v.index].size();
      v.text = pool[v.index];
      break;
    default:
      throw FormatError("unknown push value type " + std::to_string(static_cast<int>(v.type)), at);
  }
  return v;
}

}  // namespace

std::vector<Action> DecodeActions(std::span<const std::uint8_t> block, size_t base) {
  std::vector<Action> actions;
  std::vector<std::string> pool;
  size_t pooledTextLeft = kMaxPooledTextCopied;
  ByteReader in(block, 0, base);
  while (!in.atEnd()) {
    Action a;
    a.offset = in.pos();
    a.code = in.U8();
    size_t length = a.code >= 0x80 ? in.U16() : 0;
    size_t payloadStart = in.pos();
    a.next = payloadStart + length;
    // The code and any length bytes have been read by now, so payloadStart lies within the block
    // and the subtraction in the message cannot wrap.
    if (a.next > block.size())
      throw FormatError("action at " + std::to_string(a.offset) + " runs past the block (declares " +
                            std::to_string(length) + " bytes, " + std::to_string(block.size() - payloadStart) +
                            " remain)",
                        base + a.offset);
    // Cut off at a.next, so operands longer than the declared payload throw instead of reading
    // into the next action, while positions still count from the block's start.
    ByteReader p(block.first(a.next), payloadStart, base);
    switch (a.code) {
      case op::ConstantPool: {
        unsigned count = p.U16();
        for (unsigned i = 0; i < count; ++i) a.strings.push_back(p.CString());
        // Replaces the earlier pool rather than adding to it; pushes already decoded keep their
        // own copies.
        pool = a.strings;
        break;
      }
      case op::Push:
        while (!p.atEnd()) a.values.push_back(ReadPushValue(p, pool, pooledTextLeft));
        break;
      case op::Jump:
      case op::If:
        a.branch = p.S16();
        break;
      case op::StoreRegister:
        a.reg = p.U8();
        break;
      case op::DefineFunction: {
        a.name = p.CString();
        unsigned count = p.U16();
        for (unsigned i = 0; i < count; ++i) a.strings.push_back(p.CString());
        // The body is not skipped: its actions are decoded next, into the same list.
        a.bodySize = p.U16();
        break;
      }
      case op::DefineFunction2: {
        a.name = p.CString();
        unsigned count = p.U16();
        a.reg = p.U8();
        a.flags = p.U16();
        for (unsigned i = 0; i < count; ++i) {
          a.registers.push_back(p.U8());
          a.strings.push_back(p.CString());
        }
        a.bodySize = p.U16();
        break;
      }
      case op::GotoFrame:
        a.frame = p.U16();
        break;
      case op::GetURL:
        a.strings.push_back(p.CString());
        a.strings.push_back(p.CString());
        break;
      case op::WaitForFrame:
        a.frame = p.U16();
        a.skip = p.U8();
        break;
      case op::SetTarget:
      case op::GoToLabel:
        a.strings.push_back(p.CString());
        break;
      case op::WaitForFrame2:
        a.skip = p.U8();
        break;
      case op::GetURL2:
        a.flags = p.U8();
        break;
      case op::GotoFrame2:
        a.flags = p.U8();
        if (a.flags & 0x02) a.frame = p.U16();
        break;
      case op::With:
        a.bodySize = p.U16();
        break;
      case op::Try:
        a.flags = p.U8();
        a.bodySize = p.U16();
        a.catchSize = p.U16();
        a.finallySize = p.U16();
        if (a.flags & 0x04)
          a.reg = p.U8();
        else
          a.name = p.CString();
        break;
      // An unlisted code is not an error; its whole payload ends up in raw.
      default:
        break;
    }
    // Bytes past the operands (or the payload of an action without operands) are kept as
    // they are, so the listing shows them.
    auto rest = p.Take(p.left());
    a.raw.assign(rest.begin(), rest.end());
    in.seek(a.next);
    actions.push_back(std::move(a));
    // Looks at the stored action because a was moved into the list above. Bytes after End are not
    // decoded.
    if (actions.back().code == op::End) break;
  }
  return actions;
}

}  // namespace gk::swf
