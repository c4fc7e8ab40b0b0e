#include "test_movies.h"

#include "swf_writer.h"

namespace gk::test {
namespace {

using swf::Actions;
using swf::Null;
using swf::Undefined;

constexpr std::uint8_t kTypeOf = 0x44;
constexpr std::uint8_t kMultiply = 0x0C;
constexpr std::uint8_t kDefineLocal = 0x3C;

// ExternalInterface.call(name, ...): the arguments must already be on the stack in reverse
// order; leaves the result on the stack.
Actions& CallHost(Actions& a, const std::string& name, int argc) {
  a.Push({name, argc + 1});
  a.GetPath("flash.external.ExternalInterface");
  a.Push(std::string("call")).CallMethod();
  return a;
}

// ExternalInterface.addCallback(name, null, fn) where fn is already on the stack.
Actions& AddCallback(Actions& a, const std::string& name) {
  a.Push({Null{}, name, 3});
  a.GetPath("flash.external.ExternalInterface");
  a.Push(std::string("addCallback")).CallMethod().Pop();
  return a;
}

}  // namespace

Bytes ProtocolMovie() {
  Actions a;
  a.Stop();
  {
    Actions body;
    // var r = call("Probe")
    body.Push(std::string("r"));
    CallHost(body, "Probe", 0);
    body.Op(kDefineLocal);
    // call("Report", typeof r, r)
    body.Push(std::string("r")).GetVariable();
    body.Push(std::string("r")).GetVariable().Op(kTypeOf);
    CallHost(body, "Report", 2).Pop();
    body.Push(std::string("r")).GetVariable().Return();
    a.DefineFunction("", {}, body);
    AddCallback(a, "probe");
  }
  {
    Actions body;
    body.Push(std::string("x")).GetVariable().Push(2).Op(kMultiply).Return();
    a.DefineFunction("", {"x"}, body);
    AddCallback(a, "twice");
  }
  {
    Actions body;
    CallHost(body, "Deep", 0).Return();
    a.DefineFunction("", {}, body);
    AddCallback(a, "deep");
  }
  {
    Actions ping;
    CallHost(ping, "Ping", 0).Pop();
    Actions body;
    body.CountedLoop("i", "n", ping);
    a.DefineFunction("", {"n"}, body);
    AddCallback(a, "burst");
  }
  // Arguments in reverse: {k: 2}, [1, "x"], undefined, null, false, true, -1.5, 300, text.
  a.Push({std::string("k"), 2, 1}).InitObject();
  a.Push({std::string("x"), 1, 2}).InitArray();
  a.Push({Undefined{}, Null{}, false, true, -1.5, 300, std::string("Tom & <Jerry> \"q\" 'a'")});
  CallHost(a, "Args", 9).Pop();
  CallHost(a, "alert(1);//", 0).Pop();
  CallHost(a, "Started", 0).Pop();
  return swf::Movie(100, 100).Frame(a).Bytes();
}

Bytes GlobalSetterMovie(const std::string& value) {
  Actions a;
  a.Stop();
  a.Push(std::string("_global")).GetVariable().Push({std::string("X"), value}).SetMember();
  {
    Actions body;
    body.Push(std::string("old")).Return();
    a.DefineFunction("", {}, body);
    AddCallback(a, "oldFn");
  }
  a.Push(std::string("_global")).GetVariable().Push(std::string("X")).GetMember();
  CallHost(a, "First", 1).Pop();
  return swf::Movie(100, 100, 24, 0x00FF00).Frame(a).Bytes();
}

Bytes GlobalReaderMovie(const std::string& name) {
  Actions a;
  a.Stop();
  a.Push(std::string("GK")).GetVariable().Op(kTypeOf);
  a.Push(std::string("_global")).GetVariable().Push(std::string("X")).GetMember();
  CallHost(a, name, 2).Pop();
  return swf::Movie(100, 100).Frame(a).Bytes();
}

Bytes TimelineMovie() {
  swf::Movie m(100, 100);
  for (int n = 1; n <= 3; ++n) {
    Actions a;
    a.Push(n);
    CallHost(a, "Frame", 1).Pop();
    a.Stop();
    m.Frame(a);
  }
  return m.Bytes();
}

Bytes TickerMovie(double frame_rate) {
  Actions a;
  CallHost(a, "Tick", 0).Pop();
  return swf::Movie(100, 100, frame_rate).Frame(a).Frame(Actions()).Bytes();
}

Bytes RectangleMovie(int width, int height, int x, int y, int w, int h, std::uint32_t argb,
                     std::uint32_t background_rgb) {
  swf::Movie m(width, height, 24, background_rgb);
  m.Rectangle(x, y, w, h, argb);
  Actions a;
  a.Stop();
  CallHost(a, "Drawn", 0).Pop();
  m.Frame(a);
  return m.Bytes();
}

}  // namespace gk::test
