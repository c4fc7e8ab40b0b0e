/*
 * Turns decoded actions into text lines. DisassembleActions walks them in order, writes offset and
 * name, and lets FormatOperands add the operands with the help of the small formatters for values,
 * flags and function headers. Function headers and With end in an opening brace; a stack of body
 * ends in DisassembleActions supplies the indentation and the closing braces, so both places must
 * agree on which actions open a body.
 */
#include "disassembler.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "avm1_decoder.h"

namespace gk::swf {

std::string QuoteText(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Below 0x20 the char is positive, so the cast cannot sign-extend: byte 0x1F gives \x1F.
      // Bytes from 0x80 up go out unchanged, which keeps UTF-8 text readable.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

std::string FormatNumber(double d) {
  char buf[64];
  // Gives the shortest text that reads back as the same double.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : "?";
}

// At least four digits, more when needed: 0x1a gives 001a, 0x12345 gives 12345.
std::string Hex4(size_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04zx", v);
  return buf;
}

std::string FormatValue(const PushValue& v) {
  switch (v.type) {
    case op::PushType::String:
      return QuoteText(v.text);
    case op::PushType::Constant8:
    case op::PushType::Constant16:
      return v.resolved ? QuoteText(v.text) : "unresolved constant " + std::to_string(v.index);
    case op::PushType::Float:
    case op::PushType::Double:
    case op::PushType::Integer:
      return FormatNumber(v.number);
    case op::PushType::Null:
      return "null";
    case op::PushType::Undefined:
      return "undefined";
    case op::PushType::Register:
      return "r:" + std::to_string(v.index);
    case op::PushType::Bool:
      return v.boolean ? "true" : "false";
  }
  return "?";
}

std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", v & 0xFFu);
  return buf;
}

// GetURL2's flags: how variables are sent, and whether the target is a sprite or the URL
// loads variables.
std::string GetUrl2Flags(unsigned flags) {
  static const char* const methods[] = {"", "GET", "POST", "method 3"};
  std::string out = " flags " + Hex2(flags), words;
  // Flags 0x42 print as "flags 0x42 (POST, target is a sprite)"; with none of these bits set the
  // parentheses are left out.
  auto add = [&](const std::string& w) { words += (words.empty() ? "" : ", ") + w; };
  if (flags & 0x03) add(methods[flags & 0x03]);
  if (flags & 0x40) add("target is a sprite");
  if (flags & 0x80) add("load variables");
  return words.empty() ? out : out + " (" + words + ")";
}

std::string FormatFunction(const Action& a) {
  std::string out = " " + QuoteText(a.name) + " (";
  for (size_t i = 0; i < a.strings.size(); ++i) {
    out.append(i ? ", " : "");
    // A parameter with register 0 shows by name alone, while a in register 2 prints as r:2=a. The
    // length test covers a register list shorter than the parameters.
    if (i < a.registers.size() && a.registers[i] != 0) out.append("r:" + std::to_string(a.registers[i]) + "=");
    out.append(a.strings[i]);
  }
  out += ")";
  if (a.code == op::DefineFunction2)
    out += " registers " + std::to_string(a.reg) + " flags " + Hex4(a.flags).insert(0, "0x");
  return out + " {";
}

std::string FormatOperands(const Action& a) {
  std::string out;
  switch (a.code) {
    case op::ConstantPool:
      for (const auto& s : a.strings) out.append(" ").append(QuoteText(s));
      break;
    case op::Push:
      for (const auto& v : a.values) out.append(" ").append(FormatValue(v));
      break;
    case op::Jump:
    case op::If:
      // Branches count from the following action. A negative one wraps in the cast and the sum
      // wraps back: next 0x20 and branch -16 give 0010.
      out.append(" -> ").append(Hex4(a.next + static_cast<size_t>(a.branch)));
      break;
    case op::StoreRegister:
      out.append(" r:").append(std::to_string(a.reg));
      break;
    case op::DefineFunction:
    case op::DefineFunction2:
      out = FormatFunction(a);
      break;
    case op::GotoFrame:
      out = " frame " + std::to_string(a.frame);
      break;
    case op::GetURL:
    case op::SetTarget:
    case op::GoToLabel:
      for (const auto& s : a.strings) out.append(" ").append(QuoteText(s));
      break;
    case op::WaitForFrame:
      out = " frame " + std::to_string(a.frame) + " skip " + std::to_string(a.skip);
      break;
    case op::WaitForFrame2:
      out = " skip " + std::to_string(a.skip);
      break;
    case op::GetURL2:
      out = GetUrl2Flags(a.flags);
      break;
    case op::GotoFrame2:
      out = a.flags & 0x01 ? " and play" : " and stop";
      if (a.flags & 0x02) out += " scene bias " + std::to_string(a.frame);
      break;
    case op::With:
      out = " {";
      break;
    case op::Try: {
      // The three parts lie end to end after the header. With next 0x10 and sizes 8, 4 and 2 the
      // ranges are 0010..0018, 0018..001c and 001c..001e, each end exclusive.
      size_t catchAt = a.next + a.bodySize, finallyAt = catchAt + a.catchSize, end = finallyAt + a.finallySize;
      out = " try " + Hex4(a.next) + ".." + Hex4(catchAt);
      if (a.flags & 0x01)
        out += " catch " + (a.flags & 0x04 ? "r:" + std::to_string(a.reg) : QuoteText(a.name)) + " " + Hex4(catchAt) +
               ".." + Hex4(finallyAt);
      if (a.flags & 0x02) out += " finally " + Hex4(finallyAt) + ".." + Hex4(end);
      break;
    }
    default:
      break;
  }
  for (auto b : a.raw) out.append(" ").append(Hex4(b).substr(2));
  return out;
}

}  // namespace

std::string DisassembleActions(std::span<const std::uint8_t> block, size_t base) {
  std::ostringstream out;
  std::vector<size_t> bodyEnds;
  for (const Action& a : DecodeActions(block, base)) {
    // An end offset is the first one past its body, so an action at that offset already lies
    // outside. The loop closes nested bodies that end together, innermost first.
    while (!bodyEnds.empty() && a.offset >= bodyEnds.back()) {
      bodyEnds.pop_back();
      out << "        " << std::string(bodyEnds.size() * 2, ' ') << "}\n";
    }
    auto name = op::Name(a.code);
    out << "  " << Hex4(a.offset) << "  " << std::string(bodyEnds.size() * 2, ' ')
        << (name.empty() ? "Action0x" + Hex4(a.code).substr(2) : std::string(name)) << FormatOperands(a) << "\n";
    if (a.code == op::DefineFunction || a.code == op::DefineFunction2 || a.code == op::With)
      bodyEnds.push_back(a.next + a.bodySize);
  }
  // Bodies that run up to the end of the block have no later action to close them.
  while (!bodyEnds.empty()) {
    bodyEnds.pop_back();
    out << "        " << std::string(bodyEnds.size() * 2, ' ') << "}\n";
  }
  return out.str();
}

}  // namespace gk::swf
