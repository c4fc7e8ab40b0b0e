// A small writer for Flash movies (SWF) with ActionScript 2 byte code: enough to build simple
// scripted movies.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace gk::swf {

// A value for ActionPush.
struct Null {};
struct Undefined {};
struct Register {
  std::uint8_t index;
};
using PushValue = std::variant<std::string, double, int, bool, Null, Undefined, Register>;

// Builds one block of action byte code.
class Actions {
 public:
  Actions& Push(std::initializer_list<PushValue> values);
  Actions& Push(const PushValue& value) { return Push({value}); }
  Actions& Op(std::uint8_t code);  // any action without a body
  Actions& GetVariable() { return Op(0x1C); }
  Actions& SetVariable() { return Op(0x1D); }
  Actions& GetMember() { return Op(0x4E); }
  Actions& SetMember() { return Op(0x4F); }
  Actions& CallFunction() { return Op(0x3D); }
  Actions& CallMethod() { return Op(0x52); }
  Actions& Pop() { return Op(0x17); }
  Actions& Stop() { return Op(0x07); }
  Actions& Play() { return Op(0x06); }
  Actions& Return() { return Op(0x3E); }
  Actions& Add() { return Op(0x47); }
  Actions& InitArray() { return Op(0x42); }
  Actions& InitObject() { return Op(0x43); }
  Actions& Trace() { return Op(0x26); }
  // ActionDefineFunction: a function whose parameters are read as local variables by name.
  // An empty name leaves the function on the stack.
  Actions& DefineFunction(const std::string& name, std::initializer_list<std::string> params,
                          const Actions& body);
  // ActionGetURL2: pops target and URL; with load_target false a "_levelN" target loads a movie
  // into that level.
  Actions& GetUrl2(std::uint8_t flags = 0);

  // Convenience: push the object at a dotted path ("flash.external.ExternalInterface").
  Actions& GetPath(const std::string& dotted);

  // Branches, with offsets in bytes counted from the end of the branch action (5 bytes long).
  Actions& If(std::int16_t offset);
  Actions& Jump(std::int16_t offset);
  Actions& Append(const Actions& more);
  // for (local = 0; local < limit; ++local) body; where limit is a variable name.
  Actions& CountedLoop(const std::string& local, const std::string& limit, const Actions& body);

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  void Record(std::uint8_t code, const std::vector<std::uint8_t>& body);
  std::vector<std::uint8_t> bytes_;
};

// Builds a whole movie: version 8, a stage in pixels, frames holding action blocks.
class Movie {
 public:
  Movie(int width_px, int height_px, double frame_rate = 24, std::uint32_t background_rgb = 0xFFFFFF);
  // Adds one frame that runs the given actions (none for an empty frame).
  Movie& Frame(const Actions& actions);
  Movie& EmptyFrame();
  // A filled rectangle shape placed on the stage at depth 1 in the next frame (ARGB colour).
  Movie& Rectangle(int x_px, int y_px, int w_px, int h_px, std::uint32_t argb);
  std::vector<std::uint8_t> Bytes() const;

 private:
  void Tag(std::uint16_t code, const std::vector<std::uint8_t>& body);
  int width_, height_;
  double frame_rate_;
  std::uint32_t background_;
  int frames_ = 0;
  std::uint16_t next_id_ = 1;
  int next_depth_ = 1;
  std::vector<std::uint8_t> tags_;
};

}  // namespace gk::swf
