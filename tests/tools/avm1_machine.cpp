#include "avm1_machine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gk::swf::testing {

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

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error("avm1: " + message); }

ObjectPtr AsObject(const Value& v) {
  auto p = std::get_if<ObjectPtr>(&v);
  return p ? *p : nullptr;
}

bool IsNullish(const Value& v) { return std::holds_alternative<Undefined>(v) || std::holds_alternative<Null>(v); }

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
  if (IsNullish(a) || IsNullish(b)) return IsNullish(a) && IsNullish(b);
  if (a.index() == b.index()) return a == b;
  auto oa = AsObject(a), ob = AsObject(b);
  if (oa || ob) return false;
  return Machine::ToNumber(a) == Machine::ToNumber(b);
}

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
    if (s->empty()) return NAN;
    char* end = nullptr;
    double d = std::strtod(s->c_str(), &end);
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
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, end);
  }
  return std::get<ObjectPtr>(v)->isFunction ? "[type Function]" : "[object Object]";
}

bool Machine::ToBoolean(const Value& v) {
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (auto d = std::get_if<double>(&v)) return *d != 0 && !std::isnan(*d);
  if (auto s = std::get_if<std::string>(&v)) return !s->empty();
  return std::holds_alternative<ObjectPtr>(v);
}

Machine::Machine() : FGlobal(NewObject()) {
  FGlobal->props["Number"] =
      NewNative([](const Value&, const std::vector<Value>& a) -> Value { return a.empty() ? 0.0 : ToNumber(a[0]); });
  FGlobal->props["String"] = NewNative(
      [](const Value&, const std::vector<Value>& a) -> Value { return a.empty() ? std::string() : ToString(a[0]); });
  FGlobal->props["Boolean"] =
      NewNative([](const Value&, const std::vector<Value>& a) -> Value { return a.empty() ? false : ToBoolean(a[0]); });
  FGlobal->props["Object"] = NewNative([](const Value&, const std::vector<Value>&) -> Value { return Undefined{}; });
}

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
  FObjects.push_back(o);
  return o;
}

Machine::~Machine() {
  for (auto& weak : FObjects) {
    if (auto o = weak.lock()) {
      o->props.clear();
      o->proto.reset();
      o->scope.reset();
      o->native = nullptr;
    }
  }
}

ObjectPtr Machine::NewNative(NativeFunction f) const {
  auto o = NewObject();
  o->isFunction = true;
  o->native = std::move(f);
  o->props["prototype"] = NewObject();
  return o;
}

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
  for (size_t i = 0; i < code->actions.size(); ++i) code->indexByOffset[code->actions[i].offset] = i;
  FRoot = NewObject();
  FRoot->props["_visible"] = true;
  rootScope_ = std::make_shared<Scope>(Scope{FRoot, nullptr});
  FStopped = false;
  if (!code->actions.empty()) Execute(code, 0, SIZE_MAX, rootScope_, FRoot);
}

size_t Code::IndexAt(size_t offset) const {
  auto it = indexByOffset.find(offset);
  if (it == indexByOffset.end()) Fail("branch into the middle of an action at " + std::to_string(offset));
  return it->second;
}

Value Machine::Call(const Value& function, const Value& self, const std::vector<Value>& args) {
  auto f = AsObject(function);
  if (!f || !f->isFunction) Fail("call of a " + TypeOf(function) + " value, not a function");
  if (f->native) return f->native(self, args);
  if (++FDepth > 200) Fail("call depth exceeded");
  auto locals = NewObject();
  for (size_t i = 0; i < f->params.size(); ++i) locals->props[f->params[i]] = i < args.size() ? args[i] : Undefined{};
  Value result = Execute(f->code, f->bodyStart, f->bodyEnd, std::make_shared<Scope>(Scope{locals, f->scope}), self);
  --FDepth;
  return result;
}

Value Machine::CallMethod(const Value& object, const std::string& name, const std::vector<Value>& args) {
  auto o = AsObject(object);
  if (!o) Fail("method " + name + " called on a " + TypeOf(object));
  return Call(o->Get(name), object, args);
}

Value Machine::Construct(const Value& ctor, const std::vector<Value>& args) {
  auto c = AsObject(ctor);
  if (!c || !c->isFunction) Fail("new of a " + TypeOf(ctor) + " value, not a function");
  auto instance = NewObject();
  instance->proto = AsObject(c->Get("prototype"));
  instance->props["__constructor__"] = ctor;
  Value result = Call(ctor, instance, args);
  return AsObject(result) ? result : Value(instance);
}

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
  FRoot->props[name] = v;
}

Value Machine::Execute(const std::shared_ptr<const Code>& code, size_t start, size_t end,
                       const std::shared_ptr<Scope>& scope, const Value& self) {
  const std::vector<Action>& actions = code->actions;
  std::vector<Value> stack;
  auto pop = [&]() -> Value {
    if (stack.empty()) Fail("pop from an empty stack");
    Value v = std::move(stack.back());
    stack.pop_back();
    return v;
  };
  auto popArgs = [&](Value countValue) {
    double count = ToNumber(countValue);
    if (!(count >= 0) || count > static_cast<double>(stack.size())) Fail("bad argument count");
    std::vector<Value> args;
    for (int i = 0; i < static_cast<int>(count); ++i) args.push_back(pop());
    return args;
  };

  size_t i = code->IndexAt(start);
  while (i < actions.size() && actions[i].offset < end) {
    const Action& a = actions[i];
    size_t nextIndex = i + 1;
    switch (a.code) {
      case op::End:
        return Undefined{};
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
        scope->vars->props[ToString(pop())] = v;
        break;
      }
      case op::DefineLocal2: {
        std::string name = ToString(pop());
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
        nextIndex = code->IndexAt(a.next + a.bodySize);
        break;
      }
      case op::Return:
        return stack.empty() ? Value(Undefined{}) : pop();
      case op::Jump:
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
      default:
        Fail("action " + std::string(op::Name(a.code)) + " is not supported by the test machine");
    }
    i = nextIndex;
  }
  return Undefined{};
}

}  // namespace gk::swf::testing
