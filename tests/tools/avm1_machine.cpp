/*
 * Interprets AVM1 action blocks for tests and keeps what the script did for the test to look at.
 * RunFrameScript decodes a block, maps byte offsets to action indexes and hands it to Execute,
 * which gives Run a fresh operand stack; script functions come back through Call into Execute over
 * a range of the same code. Registers, _global and the root timeline belong to the machine, so
 * calls share them. Timeline, URL and sprite actions are not carried out but written as text to
 * FRequests, and trace output goes to FTraces. Script exceptions travel as Thrown, errors of the
 * machine itself as std::runtime_error.
 */
#include "avm1_machine.h"

#include <chrono>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>

namespace gk::test {
using namespace swf;  // the tool chain under test

// The nearest object on the prototype chain wins. A missing member and one that holds undefined
// give the same answer; Has tells them apart.
Value Object::Get(const std::string& name) const {
  for (const Object* o = this; o; o = o->proto.get()) {
    if (auto it = o->props.find(name); it != o->props.end()) return it->second;
  }
  return Undefined{};
}

bool Object::Has(const std::string& name) const {
  for (const Object* o = this; o; o = o->proto.get())
    if (o->props.count(name)) return true;
  return false;
}

namespace {

// Not a Thrown, so a script's catch block cannot swallow it: RunTry lets it pass and the test sees
// the error.
[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error("avm1: " + message); }

// A value thrown by the script (Throw), on its way to a Try's catch block.
struct Thrown {
  Value value;
};

// Members the player hides from for ... in.
bool IsHidden(const std::string& name) {
  // Construct stores __constructor__ on each instance and MakeFunction puts constructor on each
  // prototype, so without this filter a for ... in over a plain instance would list them.
  return name == "__constructor__" || name == "constructor" || name == "prototype" || name == "__proto__";
}

// The 32-bit integer of a number, as the bit operators take it.
std::int32_t ToInt32(double d) {
  if (!std::isfinite(d)) return 0;
  // Reduced modulo 2^32 before the cast, because casting a double that does not fit the integer
  // type is undefined. 3000000000 becomes -1294967296; -1 becomes 4294967295 here and -1 again on
  // return.
  double m = std::fmod(std::trunc(d), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

// Strings are UTF-8; the string actions count and take characters.
std::vector<std::string> Characters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    // The lead byte alone gives the length: 0xC3 starts a character of two bytes. A stray
    // continuation byte counts as a character of its own, and substr shortens one cut off at the
    // end of the string.
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

unsigned CodeOf(const std::string& ch) {
  if (ch.empty()) return 0;
  auto c = static_cast<unsigned char>(ch[0]);
  if (c < 0x80) return c;
  // The mask strips the length bits of the lead byte, then each further byte adds six bits. E2 82
  // AC gives 2, then 0x82, then 0x20AC.
  unsigned code = c & (c >= 0xF0 ? 0x07 : c >= 0xE0 ? 0x0F : 0x1F);
  for (size_t i = 1; i < ch.size(); ++i) code = code << 6 | (static_cast<unsigned char>(ch[i]) & 0x3F);
  return code;
}

// The reverse of CodeOf: 0xE9 is written as C3 A9. Code 0 gives a string holding one zero byte,
// not an empty string.
std::string CharOf(unsigned code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// The position in this table is the property number that GetProperty and SetProperty take from the
// stack, so the order must stay as it is: number 7 is _visible. The size of the table is also
// their range check.
constexpr const char* kProperties[] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse"};

// Null stands for every value that is not an object, so callers test the pointer and not the type.
ObjectPtr AsObject(const Value& v) {
  auto p = std::get_if<ObjectPtr>(&v);
  return p ? *p : nullptr;
}

bool IsNullish(const Value& v) { return std::holds_alternative<Undefined>(v) || std::holds_alternative<Null>(v); }

// An ObjectPtr held in a Value must not be null, since it is followed here without a test.
std::string TypeOf(const Value& v) {
  if (std::holds_alternative<Undefined>(v)) return "undefined";
  if (std::holds_alternative<Null>(v)) return "null";
  if (std::holds_alternative<bool>(v)) return "boolean";
  if (std::holds_alternative<double>(v)) return "number";
  if (std::holds_alternative<std::string>(v)) return "string";
  return std::get<ObjectPtr>(v)->isFunction ? "function" : "object";
}

// Abstract equality as AVM1 (SWF 6 and later) applies it to primitives and objects.
bool LooseEquals(const Value& a, const Value& b) {
  // The order of the tests matters: undefined and null equal each other and nothing else, and must
  // be settled before any conversion. Values of the same type compare directly, objects by
  // identity. Only mixed primitives reach the numeric comparison, where true == "1" holds as 1 ==
  // 1.
  if (IsNullish(a) || IsNullish(b)) return IsNullish(a) && IsNullish(b);
  if (a.index() == b.index()) return a == b;
  auto oa = AsObject(a), ob = AsObject(b);
  if (oa || ob) return false;
  return Machine::ToNumber(a) == Machine::ToNumber(b);
}

// Two strings compare byte by byte, so "10" < "9" holds while "10" < 9 does not. NaN on either
// side gives false.
bool Less(const Value& a, const Value& b) {
  if (std::holds_alternative<std::string>(a) && std::holds_alternative<std::string>(b))
    return std::get<std::string>(a) < std::get<std::string>(b);
  return Machine::ToNumber(a) < Machine::ToNumber(b);
}

}  // namespace

double Machine::ToNumber(const Value& v) {
  if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto s = std::get_if<std::string>(&v)) {
    // strtod would read nothing from an empty string and leave end on the terminator, which the
    // test below would accept as 0.
    if (s->empty()) return NAN;
    char* end = nullptr;
    double d = std::strtod(s->c_str(), &end);
    // The whole string has to be a number: "12" gives 12, "12px" gives NaN.
    return *end == '\0' ? d : NAN;
  }
  return NAN;  // undefined, null and objects (SWF 7 and later)
}

std::string Machine::ToString(const Value& v) {
  if (std::holds_alternative<Undefined>(v)) return "undefined";
  if (std::holds_alternative<Null>(v)) return "null";
  if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto d = std::get_if<double>(&v)) {
    if (std::isnan(*d)) return "NaN";
    if (std::isinf(*d)) return *d > 0 ? "Infinity" : "-Infinity";
    // Whole numbers print in full up to 15 digits, as the player prints them.
    if (*d == std::floor(*d) && std::fabs(*d) < 1e15) return std::to_string(static_cast<long long>(*d));
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same number:
    // 0.1 stays "0.1", and 1e15, just past the branch above, becomes "1e+15".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, end);
  }
  return std::get<ObjectPtr>(v)->isFunction ? "[type Function]" : "[object Object]";
}

// A string is true when it is not empty, so "0" and "false" are both true. NaN, undefined and null
// are false; any object is true.
bool Machine::ToBoolean(const Value& v) {
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (auto d = std::get_if<double>(&v)) return *d != 0 && !std::isnan(*d);
  if (auto s = std::get_if<std::string>(&v)) return !s->empty();
  return std::holds_alternative<ObjectPtr>(v);
}

// NewObject appends to FObjects while the members are still being set up, so FObjects must be
// declared ahead of FGlobal in the class.
Machine::Machine() : FGlobal(NewObject()) {
  FGlobal->props["Number"] =
      NewNative([](const Value&, const std::vector<Value>& a) -> Value { return a.empty() ? 0.0 : ToNumber(a[0]); });
  FGlobal->props["String"] = NewNative(
      [](const Value&, const std::vector<Value>& a) -> Value { return a.empty() ? std::string() : ToString(a[0]); });
  FGlobal->props["Boolean"] =
      NewNative([](const Value&, const std::vector<Value>& a) -> Value { return a.empty() ? false : ToBoolean(a[0]); });
  // Returning undefined is enough for new Object(): Construct then keeps the instance it made
  // itself.
  FGlobal->props["Object"] = NewNative([](const Value&, const std::vector<Value>&) -> Value { return Undefined{}; });
}

// Hangs flash.external.ExternalInterface under _global and gives back the innermost object, empty,
// for the caller to fill. A second call replaces the whole flash object.
ObjectPtr Machine::NewExternalInterface() {
  auto flash = NewObject();
  auto external = NewObject();
  auto ei = NewObject();
  FGlobal->props["flash"] = flash;
  flash->props["external"] = external;
  external->props["ExternalInterface"] = ei;
  return ei;
}

ObjectPtr Machine::NewObject() const {
  auto o = std::make_shared<Object>();
  // Held weakly, so the list does not keep objects alive. Objects must be made here, or the
  // destructor cannot break the cycles they take part in.
  FObjects.push_back(o);
  return o;
}

// Script objects refer to each other in circles: a function owns its prototype, whose constructor
// member owns the function, and a closure's scope may hold the closure. Reference counts alone
// would not free these, so every object still alive is emptied. An object a test keeps past the
// machine is left without members.
Machine::~Machine() {
  for (auto& weak : FObjects) {
    if (auto o = weak.lock()) {
      o->props.clear();
      o->proto.reset();
      o->scope.reset();
      // A native function may hold objects in its captures, which can close a circle too.
      o->native = nullptr;
    }
  }
}

ObjectPtr Machine::NewNative(NativeFunction f) const {
  auto o = NewObject();
  o->isFunction = true;
  o->native = std::move(f);
  // Gives Construct and instanceof a prototype to work with, as script functions have.
  o->props["prototype"] = NewObject();
  return o;
}

// The body is not copied: the function keeps the shared code and a range of byte offsets in it.
// With a.next at 20 and a bodySize of 12 it covers 20 up to, not including, 32. Holding the scope
// of the definition is what makes it a closure.
ObjectPtr Machine::MakeFunction(const std::shared_ptr<const Code>& code, const Action& a,
                                const std::shared_ptr<Scope>& scope) const {
  auto f = NewObject();
  f->isFunction = true;
  f->params = a.strings;
  f->code = code;
  f->bodyStart = a.next;
  f->bodyEnd = a.next + a.bodySize;
  f->scope = scope;
  auto proto = NewObject();
  proto->props["constructor"] = f;
  f->props["prototype"] = proto;
  return f;
}

void Machine::RunFrameScript(std::span<const std::uint8_t> block) {
  auto code = std::make_shared<Code>();
  code->actions = DecodeActions(block);
  // Branches and function bodies are given in byte offsets, while Run steps by index.
  for (size_t i = 0; i < code->actions.size(); ++i) code->indexByOffset[code->actions[i].offset] = i;
  // Each run starts with a new root timeline; _global, the registers and the recorded traces and
  // requests carry over.
  FRoot = NewObject();
  FRoot->props["_visible"] = true;
  rootScope_ = std::make_shared<Scope>(Scope{FRoot, nullptr});
  FStopped = false;
  try {
    // An empty block has no action at offset 0, so IndexAt would fail on it. SIZE_MAX sets no
    // upper limit.
    if (!code->actions.empty()) Execute(code, 0, SIZE_MAX, rootScope_, FRoot);
  } catch (const Thrown& t) {
    Fail("uncaught exception: " + ToString(t.value));
  }
}

// Only offsets where a decoded action starts are known. The position just past the last action is
// not among them, so a branch there fails as well.
size_t Code::IndexAt(size_t offset) const {
  auto it = indexByOffset.find(offset);
  if (it == indexByOffset.end()) Fail("branch into the middle of an action at " + std::to_string(offset));
  return it->second;
}

Value Machine::Call(const Value& function, const Value& self, const std::vector<Value>& args) {
  auto f = AsObject(function);
  if (!f || !f->isFunction) Fail("call of a " + TypeOf(function) + " value, not a function");
  // Natives run without a scope and do not count towards the call depth.
  if (f->native) return f->native(self, args);
  // The destructor lowers the count however the call ends, so a script exception that passes
  // through leaves it right. The limit turns endless recursion into a readable error before the
  // real stack runs out.
  struct Depth {
    int& depth;
    ~Depth() { --depth; }
  } depth{++FDepth};
  if (FDepth > 200) Fail("call depth exceeded");
  auto locals = NewObject();
  // Missing arguments become undefined variables, which still hide outer ones of the same name.
  // Surplus arguments are dropped.
  for (size_t i = 0; i < f->params.size(); ++i) locals->props[f->params[i]] = i < args.size() ? args[i] : Undefined{};
  // The parent is the scope where the function was defined, not the caller's, so free names
  // resolve where the function was written.
  return Execute(f->code, f->bodyStart, f->bodyEnd, std::make_shared<Scope>(Scope{locals, f->scope}), self);
}

Value Machine::CallMethod(const Value& object, const std::string& name, const std::vector<Value>& args) {
  auto o = AsObject(object);
  if (!o) Fail("method " + name + " called on a " + TypeOf(object));
  // The method may come from a prototype, but "this" stays the object it was called on. A missing
  // one comes back as undefined and makes Call fail.
  return Call(o->Get(name), object, args);
}

Value Machine::Construct(const Value& ctor, const std::vector<Value>& args) {
  auto c = AsObject(ctor);
  if (!c || !c->isFunction) Fail("new of a " + TypeOf(ctor) + " value, not a function");
  auto instance = NewObject();
  instance->proto = AsObject(c->Get("prototype"));
  // Set before the constructor runs, so its body can already see it.
  instance->props["__constructor__"] = ctor;
  Value result = Call(ctor, instance, args);
  // An object returned by the constructor takes the place of the new instance; any other result is
  // ignored.
  return AsObject(result) ? result : Value(instance);
}

// The three fixed names come first and cannot be shadowed. Then each scope is searched from the
// inside out, own members only, and _global last; a name found nowhere gives undefined.
Value Machine::GetVariable(const std::string& name, const std::shared_ptr<Scope>& scope, const Value& self) const {
  if (name == "this") return self;
  if (name == "_global") return FGlobal;
  if (name == "_root") return FRoot;
  for (const Scope* s = scope.get(); s; s = s->parent.get()) {
    if (auto it = s->vars->props.find(name); it != s->vars->props.end()) return it->second;
  }
  return FGlobal->Get(name);
}

// An existing variable is changed where it lives; a new one goes to the timeline.
void Machine::SetVariable(const std::string& name, const Value& v, const std::shared_ptr<Scope>& scope) {
  for (Scope* s = scope.get(); s; s = s->parent.get()) {
    if (s->vars->props.count(name)) {
      s->vars->props[name] = v;
      return;
    }
  }
  // _global is not searched, so assigning a name that exists only there makes a timeline variable
  // that hides it.
  FRoot->props[name] = v;
}

// Resolves the target of a property action: an object stands for itself, an empty path for the
// current object or else the root. Any other text is looked up as one variable name, not split at
// dots. The result is null when that is no object, and callers must allow for it.
ObjectPtr Machine::Target(const Value& target, const std::shared_ptr<Scope>& scope, const Value& self) const {
  if (auto o = AsObject(target)) return o;
  std::string path = ToString(target);
  if (path.empty()) return AsObject(self) ? AsObject(self) : FRoot;
  if (path == "_root" || path == "/" || path == "_level0") return FRoot;
  return AsObject(GetVariable(path, scope, self));
}

// try, catch and finally as the player runs them: the finally block runs however the others
// end (normally, by a jump out, a return or an exception).
Machine::Outcome Machine::RunTry(const std::shared_ptr<const Code>& code, const Action& a,
                                 const std::shared_ptr<Scope>& scope, const Value& self, std::vector<Value>& stack) {
  // The three blocks lie back to back after the action. With a.next at 100 and sizes 20, 10 and 5,
  // catch starts at 120, finally at 130, and the statement ends at 135.
  size_t tryStart = a.next, catchStart = tryStart + a.bodySize, finallyStart = catchStart + a.catchSize,
         end = finallyStart + a.finallySize;
  std::optional<Value> pending;
  // Parks a script exception in pending instead of letting it unwind, so that the finally block
  // still gets its turn.
  auto guarded = [&](size_t from, size_t to) -> Outcome {
    try {
      return Run(code, from, to, scope, self, stack);
    } catch (const Thrown& t) {
      pending = t.value;
      return {};
    }
  };
  Outcome o = guarded(tryStart, catchStart);
  if (pending && (a.flags & 0x01)) {
    Value caught = *pending;
    // Cleared before the catch block runs, so that afterwards pending can only hold an exception
    // thrown by the catch block itself.
    pending.reset();
    if (a.flags & 0x04) {
      if (a.reg >= 4) Fail("catch register out of range");
      FRegisters[a.reg] = caught;
    } else {
      // The variable goes into the innermost scope and stays there after the catch block.
      scope->vars->props[a.name] = caught;
    }
    o = guarded(catchStart, finallyStart);
  }
  // Even an empty finally block needs an action at its start, because Run looks the offset up
  // first.
  Outcome f = Run(code, finallyStart, end, scope, self, stack);
  // A return in the finally block wins over both a waiting exception and an earlier return; the
  // checks below depend on this order.
  if (f.returned) return f;
  if (pending) throw Thrown{*pending};
  if (o.returned) return o;
  // Reaching a block's edge is a normal end, so control goes on after the whole statement: in the
  // layout above, 120, 130 and 135 all become 135. Any other exit, say 200, is a jump out of the
  // statement and is kept for Run to follow.
  if (o.exit == catchStart || o.exit == finallyStart || o.exit == end || o.exit == SIZE_MAX) o.exit = end;
  return o;
}

Value Machine::GetProperty(const Value& target, int index, const std::shared_ptr<Scope>& scope,
                           const Value& self) const {
  auto o = Target(target, scope, self);
  return o ? o->Get(kProperties[index]) : Value(Undefined{});
}

Value Machine::Execute(const std::shared_ptr<const Code>& code, size_t start, size_t end,
                       const std::shared_ptr<Scope>& scope, const Value& self) {
  // Each call gets its own stack, so a function cannot pop its caller's values.
  std::vector<Value> stack;
  return Run(code, start, end, scope, self, stack).value;
}

// Runs actions from start for as long as their offset lies below end. RunTry passes in the same
// stack, so its blocks work on the values of the code around them.
Machine::Outcome Machine::Run(const std::shared_ptr<const Code>& code, size_t start, size_t end,
                              const std::shared_ptr<Scope>& scope, const Value& self, std::vector<Value>& stack) {
  const std::vector<Action>& actions = code->actions;
  auto pop = [&]() -> Value {
    if (stack.empty()) Fail("pop from an empty stack");
    Value v = std::move(stack.back());
    stack.pop_back();
    return v;
  };
  auto popArgs = [&](Value countValue) {
    double count = ToNumber(countValue);
    // The negated test also rejects NaN. The first argument lies nearest the top, so popping
    // yields the arguments in call order.
    if (!(count >= 0) || count > static_cast<double>(stack.size())) Fail("bad argument count");
    std::vector<Value> args;
    for (int i = 0; i < static_cast<int>(count); ++i) args.push_back(pop());
    return args;
  };

  size_t i = code->IndexAt(start);
  while (i < actions.size() && actions[i].offset < end) {
    const Action& a = actions[i];
    // The following action is the default; branches, function definitions and try statements
    // overwrite it.
    size_t nextIndex = i + 1;
    switch (a.code) {
      case op::End:
        return {true, Undefined{}};
      case op::ConstantPool:
        break;  // the decoder already resolved constants
      case op::Push:
        for (const PushValue& v : a.values) {
          switch (v.type) {
            case op::PushType::String:
            case op::PushType::Constant8:
            case op::PushType::Constant16:
              if (!v.resolved) Fail("push of constant " + std::to_string(v.index) + " outside the pool");
              stack.push_back(v.text);
              break;
            case op::PushType::Float:
            case op::PushType::Double:
            case op::PushType::Integer:
              stack.push_back(v.number);
              break;
            case op::PushType::Null:
              stack.push_back(Null{});
              break;
            case op::PushType::Undefined:
              stack.push_back(Undefined{});
              break;
            case op::PushType::Bool:
              stack.push_back(v.boolean);
              break;
            case op::PushType::Register:
              if (v.index >= 4) Fail("register out of range");
              // Registers are not saved around calls, so the caller sees what a called function
              // stored.
              stack.push_back(FRegisters[v.index]);
              break;
          }
        }
        break;
      case op::Pop:
        pop();
        break;
      case op::PushDuplicate: {
        Value v = pop();
        stack.push_back(v);
        stack.push_back(v);
        break;
      }
      case op::StackSwap: {
        Value x = pop(), y = pop();
        stack.push_back(x);
        stack.push_back(y);
        break;
      }
      case op::StoreRegister:
        if (a.reg >= 4 || stack.empty()) Fail("bad StoreRegister");
        // The value stays on the stack.
        FRegisters[a.reg] = stack.back();
        break;
      case op::Stop:
        FStopped = true;
        break;
      case op::Play:
        FStopped = false;
        break;
      case op::Trace:
        FTraces.push_back(ToString(pop()));
        break;
      case op::GetVariable: {
        std::string name = ToString(pop());
        stack.push_back(GetVariable(name, scope, self));
        break;
      }
      case op::SetVariable: {
        Value v = pop();
        SetVariable(ToString(pop()), v, scope);
        break;
      }
      case op::DefineLocal: {
        Value v = pop();
        // Writes to the innermost scope even if an outer one has the name, unlike SetVariable.
        scope->vars->props[ToString(pop())] = v;
        break;
      }
      case op::DefineLocal2: {
        std::string name = ToString(pop());
        // Declaring a variable again without a value must not wipe the one it has.
        if (!scope->vars->props.count(name)) scope->vars->props[name] = Undefined{};
        break;
      }
      case op::GetMember: {
        std::string name = ToString(pop());
        Value object = pop();
        auto o = AsObject(object);
        stack.push_back(o ? o->Get(name) : Value(Undefined{}));
        break;
      }
      case op::SetMember: {
        Value v = pop();
        std::string name = ToString(pop());
        auto o = AsObject(pop());
        if (!o) Fail("member " + name + " set on a value that is not an object");
        // Writes to the object itself, so an inherited member is hidden, not changed.
        o->props[name] = v;
        break;
      }
      case op::CallFunction: {
        std::string name = ToString(pop());
        auto args = popArgs(pop());
        stack.push_back(Call(GetVariable(name, scope, self), FRoot, args));
        break;
      }
      case op::CallMethod: {
        Value name = pop();
        Value object = pop();
        auto args = popArgs(pop());
        // Without a method name the object is itself the function, called with the root as "this".
        if (std::holds_alternative<Undefined>(name) || ToString(name).empty())
          stack.push_back(Call(object, FRoot, args));
        else
          stack.push_back(CallMethod(object, ToString(name), args));
        break;
      }
      case op::NewObject: {
        std::string name = ToString(pop());
        auto args = popArgs(pop());
        stack.push_back(Construct(GetVariable(name, scope, self), args));
        break;
      }
      case op::NewMethod: {
        Value name = pop();
        auto object = AsObject(pop());
        auto args = popArgs(pop());
        if (!object) Fail("new on a member of a value that is not an object");
        Value ctor = std::holds_alternative<Undefined>(name) ? Value(object) : object->Get(ToString(name));
        stack.push_back(Construct(ctor, args));
        break;
      }
      case op::InitObject: {
        double count = ToNumber(pop());
        auto o = NewObject();
        for (int k = 0; k < static_cast<int>(count); ++k) {
          Value v = pop();
          o->props[ToString(pop())] = v;
        }
        stack.push_back(o);
        break;
      }
      case op::InitArray: {
        auto elements = popArgs(pop());
        auto o = NewObject();
        // Arrays are plain objects with members "0", "1" and so on. Their length is set once here
        // and does not follow later writes.
        for (size_t k = 0; k < elements.size(); ++k) o->props[std::to_string(k)] = elements[k];
        o->props["length"] = static_cast<double>(elements.size());
        stack.push_back(o);
        break;
      }
      case op::DefineFunction: {
        auto f = MakeFunction(code, a, scope);
        if (a.name.empty())
          stack.push_back(f);
        else
          scope->vars->props[a.name] = f;
        // The body lies inline right after the action and must be skipped. The function exists
        // only once this action has run.
        nextIndex = code->IndexAt(a.next + a.bodySize);
        break;
      }
      case op::Return:
        return {true, stack.empty() ? Value(Undefined{}) : pop()};
      case op::Jump:
        // The branch counts from the following action and may be negative; the unsigned sum wraps
        // round to the right offset, so 50 with -20 gives 30.
        nextIndex = code->IndexAt(a.next + static_cast<size_t>(a.branch));
        break;
      case op::If:
        if (ToBoolean(pop())) nextIndex = code->IndexAt(a.next + static_cast<size_t>(a.branch));
        break;
      case op::Not:
        stack.push_back(!ToBoolean(pop()));
        break;
      case op::TypeOf:
        stack.push_back(TypeOf(pop()));
        break;
      case op::ToNumber:
        stack.push_back(ToNumber(pop()));
        break;
      case op::ToString:
        stack.push_back(ToString(pop()));
        break;
      case op::Increment:
        stack.push_back(ToNumber(pop()) + 1);
        break;
      case op::Decrement:
        stack.push_back(ToNumber(pop()) - 1);
        break;
      case op::Equals2: {
        // The right operand is on top. Separate declarators are evaluated in order, so b is popped
        // before x; the binary actions below rely on the same.
        Value b = pop(), x = pop();
        stack.push_back(LooseEquals(x, b));
        break;
      }
      case op::StrictEquals: {
        Value b = pop(), x = pop();
        stack.push_back(x.index() == b.index() && x == b);
        break;
      }
      case op::Less2: {
        Value b = pop(), x = pop();
        stack.push_back(Less(x, b));
        break;
      }
      case op::Greater: {
        Value b = pop(), x = pop();
        stack.push_back(Less(b, x));
        break;
      }
      case op::Add2: {
        Value b = pop(), x = pop();
        // One string is enough to join as text: "1" + 2 gives "12", while true + 1 gives 2.
        if (std::holds_alternative<std::string>(x) || std::holds_alternative<std::string>(b))
          stack.push_back(ToString(x) + ToString(b));
        else
          stack.push_back(ToNumber(x) + ToNumber(b));
        break;
      }
      case op::Subtract:
      case op::Multiply:
      case op::Divide:
      case op::Modulo: {
        double b = ToNumber(pop()), x = ToNumber(pop());
        double r = a.code == op::Subtract   ? x - b
                   : a.code == op::Multiply ? x * b
                   : a.code == op::Divide   ? x / b
                                            : std::fmod(x, b);
        stack.push_back(r);
        break;
      }
      case op::BitAnd:
      case op::BitOr:
      case op::BitXor:
      case op::BitLShift:
      case op::BitRShift:
      case op::BitURShift: {
        std::int32_t b = ToInt32(ToNumber(pop())), x = ToInt32(ToNumber(pop()));
        auto ux = static_cast<std::uint32_t>(x);
        // Only the low five bits of the count matter, so a shift by 33 shifts by 1.
        int shift = b & 31;
        // The last branch makes the whole expression a double, which keeps the unsigned shift
        // positive: -1 >>> 0 gives 4294967295. The left shift works on the unsigned copy, and 1 <<
        // 31 comes out as -2147483648.
        double r = a.code == op::BitAnd      ? x & b
                   : a.code == op::BitOr     ? x | b
                   : a.code == op::BitXor    ? x ^ b
                   : a.code == op::BitLShift ? static_cast<std::int32_t>(ux << shift)
                   : a.code == op::BitRShift ? x >> shift
                                             : static_cast<double>(ux >> shift);
        stack.push_back(r);
        break;
      }
      case op::InstanceOf: {
        auto ctor = AsObject(pop());
        auto object = AsObject(pop());
        auto proto = ctor ? AsObject(ctor->Get("prototype")) : nullptr;
        bool is = false;
        // Starts at the object's prototype, not the object, and compares identity with the
        // prototype the constructor has now.
        for (auto o = object ? object->proto : nullptr; o && proto && !is; o = o->proto) is = o == proto;
        stack.push_back(is);
        break;
      }
      case op::Enumerate:
      case op::Enumerate2: {
        Value v = pop();
        auto object = AsObject(a.code == op::Enumerate ? GetVariable(ToString(v), scope, self) : v);
        // Pushed first and so popped last: the null tells the script's loop that the names are
        // used up.
        stack.push_back(Null{});
        std::set<std::string> seen;
        for (auto o = object; o; o = o->proto)
          for (const auto& [name, value] : o->props)
            if (!IsHidden(name) && seen.insert(name).second) stack.push_back(name);
        break;
      }
      case op::Delete: {
        std::string name = ToString(pop());
        auto object = AsObject(pop());
        // Only the object's own member is removed; an inherited one stays and the result is false.
        stack.push_back(object && object->props.erase(name) > 0);
        break;
      }
      case op::Delete2: {
        std::string name = ToString(pop());
        bool erased = false;
        // Stops at the nearest scope that has the name, so an outer variable it was hiding comes
        // back into view.
        for (Scope* s = scope.get(); s && !erased; s = s->parent.get()) erased = s->vars->props.erase(name) > 0;
        stack.push_back(erased);
        break;
      }
      case op::Throw:
        // Unwinds through any nested calls to the nearest RunTry, or to RunFrameScript, which
        // reports it as uncaught.
        throw Thrown{pop()};
      case op::Try: {
        Outcome o = RunTry(code, a, scope, self, stack);
        if (o.returned) return o;
        if (o.exit == SIZE_MAX) return o;
        nextIndex = code->IndexAt(o.exit);
        break;
      }
      case op::GetTime: {
        // Set on first use and shared by every machine in the process, so times count from the
        // first GetTime.
        static const auto start = std::chrono::steady_clock::now();
        stack.push_back(static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
        break;
      }
      case op::RandomNumber: {
        // The fixed seed repeats the same sequence in each run of the program, but all machines
        // draw from it, so results depend on what ran before. For 6 the results are whole numbers
        // from 0 to 5; zero, negative and NaN limits give 0.
        static std::mt19937 random{42};
        double n = std::trunc(ToNumber(pop()));
        stack.push_back(n > 0 ? std::floor(std::uniform_real_distribution<double>(0, n)(random)) : 0.0);
        break;
      }
      case op::ToInteger: {
        double d = ToNumber(pop());
        stack.push_back(std::isnan(d) ? 0.0 : std::trunc(d));
        break;
      }
      case op::AsciiToChar:
      case op::MBAsciiToChar:
        stack.push_back(CharOf(static_cast<unsigned>(ToInt32(ToNumber(pop())))));
        break;
      case op::CharToAscii:
      case op::MBCharToAscii: {
        auto chars = Characters(ToString(pop()));
        stack.push_back(chars.empty() ? NAN : static_cast<double>(CodeOf(chars[0])));
        break;
      }
      case op::StringLength:
      case op::MBStringLength:
        stack.push_back(static_cast<double>(Characters(ToString(pop())).size()));
        break;
      case op::StringExtract:
      case op::MBStringExtract: {
        double count = ToNumber(pop()), index = ToNumber(pop());
        auto chars = Characters(ToString(pop()));
        // Characters count from 1; a negative count takes the rest.
        size_t from = index >= 1 ? static_cast<size_t>(index) - 1 : 0;
        std::string out;
        // Index 2 and count 3 on "abcdef" start at position 1 and give "bcd". Running past the end
        // just shortens the result.
        for (size_t k = from; k < chars.size() && (count < 0 || k - from < count); ++k) out += chars[k];
        stack.push_back(out);
        break;
      }
      case op::GetProperty: {
        double index = ToNumber(pop());
        Value target = pop();
        // Written as a negation so that NaN fails too; only then is the cast to int sound.
        if (!(index >= 0 && index < std::size(kProperties))) Fail("property number out of range");
        stack.push_back(GetProperty(target, static_cast<int>(index), scope, self));
        break;
      }
      case op::SetProperty: {
        Value v = pop();
        double index = ToNumber(pop());
        auto target = Target(pop(), scope, self);
        if (!(index >= 0 && index < std::size(kProperties))) Fail("property number out of range");
        // A target that cannot be resolved is passed over without an error.
        if (target) target->props[kProperties[static_cast<int>(index)]] = v;
        break;
      }
      case op::TargetPath: {
        auto o = AsObject(pop());
        // Tested first because the root gets no _name from RunFrameScript and would otherwise end
        // up as undefined.
        if (o == FRoot)
          stack.push_back(std::string("_level0"));
        else if (o && o->props.count("_name"))
          stack.push_back("_level0." + ToString(o->props["_name"]));
        else
          stack.push_back(Undefined{});
        break;
      }
      case op::NextFrame:
      case op::PrevFrame:
      case op::EndDrag:
      case op::ToggleQuality:
      case op::StopSounds:
        FRequests.push_back(std::string(op::Name(a.code)));
        break;
      case op::GotoFrame:
        FRequests.push_back("GotoFrame " + std::to_string(a.frame));
        break;
      case op::GoToLabel:
        FRequests.push_back("GoToLabel " + a.strings.at(0));
        break;
      case op::GotoFrame2:
        // The frame comes from the stack and may be a number or a label; flag 1 selects play.
        FRequests.push_back(std::string("GotoFrame2 ") + (a.flags & 1 ? "play " : "stop ") + ToString(pop()));
        break;
      case op::Call:
        FRequests.push_back("Call " + ToString(pop()));
        break;
      case op::GetURL:
        FRequests.push_back("GetURL " + a.strings.at(0) + " " + a.strings.at(1));
        break;
      case op::GetURL2: {
        // The target lies above the URL on the stack, but the request line names the URL first.
        std::string target = ToString(pop()), url = ToString(pop());
        char flags[8];
        std::snprintf(flags, sizeof flags, "0x%02x", a.flags);
        FRequests.push_back("GetURL2 " + std::string(flags) + " " + url + " " + target);
        break;
      }
      case op::CloneSprite: {
        std::string depth = ToString(pop()), target = ToString(pop()), source = ToString(pop());
        FRequests.push_back("CloneSprite " + source + " " + target + " " + depth);
        break;
      }
      case op::RemoveSprite:
        FRequests.push_back("RemoveSprite " + ToString(pop()));
        break;
      case op::StartDrag: {
        std::string line = "StartDrag " + ToString(pop());
        line += " " + ToString(pop());
        // The third value says whether four bounds follow. They are popped from bottom to left and
        // written as left, top, right, bottom.
        if (ToBoolean(pop())) {
          std::string bottom = ToString(pop()), right = ToString(pop()), top = ToString(pop()), left = ToString(pop());
          line += " " + left + " " + top + " " + right + " " + bottom;
        }
        FRequests.push_back(line);
        break;
      }
      default:
        // An action without a case stops the test by name, so it cannot be skipped unnoticed.
        Fail("action " + std::string(op::Name(a.code)) + " is not supported by the test machine");
    }
    i = nextIndex;
  }
  // The offset of the first action not run, or SIZE_MAX past the last one. RunTry needs it to tell
  // a normal end from a jump.
  return {false, Undefined{}, i < actions.size() ? actions[i].offset : SIZE_MAX};
}

}  // namespace gk::test
