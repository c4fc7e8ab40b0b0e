#include "disassembler.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "avm1_decoder.h"
#include "swf_reader.h"

namespace gk::swf {
namespace {

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\')
      out += '\\', out += c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out + "\"";
}

std::string FormatNumber(double d) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : "?";
}

std::string Hex4(size_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04zx", v);
  return buf;
}

std::string FormatValue(const PushValue& v) {
  switch (v.type) {
    case op::PushType::String:
    case op::PushType::Constant8:
    case op::PushType::Constant16:
      return Quote(v.text);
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

std::string FormatOperands(const Action& a) {
  std::string out;
  switch (a.code) {
    case op::ConstantPool:
      for (const auto& s : a.strings) out.append(" ").append(Quote(s));
      break;
    case op::Push:
      for (const auto& v : a.values) out.append(" ").append(FormatValue(v));
      break;
    case op::Jump:
    case op::If:
      out.append(" -> ").append(Hex4(a.next + static_cast<size_t>(a.branch)));
      break;
    case op::StoreRegister:
      out.append(" r:").append(std::to_string(a.reg));
      break;
    case op::DefineFunction:
    case op::DefineFunction2: {
      out.append(" ").append(Quote(a.name)).append(" (");
      for (size_t i = 0; i < a.strings.size(); ++i) out.append(i ? ", " : "").append(a.strings[i]);
      out += ") {";
      break;
    }
    default:
      for (auto b : a.raw) out.append(" ").append(Hex4(b).substr(2));
  }
  return out;
}

std::string TagSummary(const Tag& t) {
  ByteReader in(t.body);
  std::ostringstream s;
  switch (t.code) {
    case tag::FileAttributes: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%08x", in.U32());
      s << " flags " << buf;
      break;
    }
    case tag::SetBackgroundColor: {
      char buf[16];
      unsigned r = in.U8(), g = in.U8(), b = in.U8();
      std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
      s << " " << buf;
      break;
    }
    case tag::DefineShape: {
      unsigned id = in.U16();
      Rect r = ReadRect(in);
      s << " id " << id << " bounds " << r.xMin << " " << r.yMin << " " << r.xMax << " " << r.yMax << " twips";
      break;
    }
    case tag::PlaceObject2: {
      in.U8();
      unsigned depth = in.U16();
      s << " depth " << depth << " character " << in.U16();
      break;
    }
    default:
      break;
  }
  return s.str();
}

}  // namespace

std::string DisassembleActions(std::span<const std::uint8_t> block) {
  std::ostringstream out;
  std::vector<size_t> bodyEnds;
  for (const Action& a : DecodeActions(block)) {
    while (!bodyEnds.empty() && a.offset >= bodyEnds.back()) {
      bodyEnds.pop_back();
      out << "        " << std::string(bodyEnds.size() * 2, ' ') << "}\n";
    }
    auto name = op::Name(a.code);
    out << "  " << Hex4(a.offset) << "  " << std::string(bodyEnds.size() * 2, ' ')
        << (name.empty() ? "Action0x" + Hex4(a.code).substr(2) : std::string(name)) << FormatOperands(a) << "\n";
    if (a.code == op::DefineFunction || a.code == op::DefineFunction2) bodyEnds.push_back(a.next + a.bodySize);
  }
  while (!bodyEnds.empty()) {
    bodyEnds.pop_back();
    out << "        " << std::string(bodyEnds.size() * 2, ' ') << "}\n";
  }
  return out.str();
}

void DumpSwf(std::span<const std::uint8_t> movie, std::ostream& out) {
  SwfTagReader reader(movie);
  const SwfHeader& h = reader.header();
  out << "signature " << (h.compressed ? "CWS" : "FWS") << "  version " << h.version << "  file length "
      << reader.length() << "\n";
  out << "stage " << h.frame.xMin << " " << h.frame.yMin << " " << h.frame.xMax << " " << h.frame.yMax << " twips ("
      << (h.frame.xMax - h.frame.xMin) / 20.0 << " x " << (h.frame.yMax - h.frame.yMin) / 20.0 << " pixels)\n";
  out << "frame rate " << h.frameRate << "  frames " << h.frameCount << "\n";
  for (Tag t; reader.Next(t);) {
    try {
      out << tag::Name(t.code) << " (" << t.code << ") length " << t.body.size() << TagSummary(t) << "\n";
      if (t.code == tag::DoAction) out << DisassembleActions(t.body);
    } catch (const FormatError& e) {
      std::string size = std::to_string(t.body.size()) + (t.body.size() == 1 ? " byte" : " bytes");
      throw FormatError(DescribeTag(t) + ", body of " + size + ": " + e.what());
    }
  }
}

std::string DumpSwf(std::span<const std::uint8_t> movie) {
  std::ostringstream out;
  DumpSwf(movie, out);
  return out.str();
}

}  // namespace gk::swf
