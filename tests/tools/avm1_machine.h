#pragma once
// A small AVM1 interpreter for the actions gkswf emits, so tests can run a movie's frame
// script and call what it defined. It is strict where a player is lenient: calling something
// that is not a function, or an action it does not know, throws, so a test notices.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "swf/avm1_decoder.h"

namespace gk::test {

struct Object;
using ObjectPtr = std::shared_ptr<Object>;
struct Undefined {
  bool operator==(const Undefined&) const = default;
};
struct Null {
  bool operator==(const Null&) const = default;
};
using Value = std::variant<Undefined, Null, bool, double, std::string, ObjectPtr>;

using NativeFunction = std::function<Value(const Value& self, const std::vector<Value>& args)>;

struct Scope {
  ObjectPtr vars;
  std::shared_ptr<Scope> parent;
};

// One decoded action block; functions keep the block they were defined in.
struct Code {
  std::vector<swf::Action> actions;
  std::map<size_t, size_t> indexByOffset;
  size_t IndexAt(size_t offset) const;
};

struct Object {
  std::map<std::string, Value> props;
  ObjectPtr proto;  // __proto__
  // Functions: byte code range with its parameters and defining scope, or native code.
  bool isFunction = false;
  std::vector<std::string> params;
  std::shared_ptr<const Code> code;
  size_t bodyStart = 0, bodyEnd = 0;
  std::shared_ptr<Scope> scope;
  NativeFunction native;

  // Own property, else the prototype chain's, else undefined.
  Value Get(const std::string& name) const;
  bool Has(const std::string& name) const;
};

class Machine {
 public:
  Machine();
  // Objects refer to each other in cycles (a function and its prototype, closures and their
  // scopes); the machine owns them all and breaks the cycles when it goes.
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Loads a movie whose frame 1 script is `block`: it gets a new root (the stage's
  // previous movie is replaced) and shares _global with the movies before it.
  void RunFrameScript(std::span<const std::uint8_t> block);

  Value Call(const Value& function, const Value& self, const std::vector<Value>& args);
  Value CallMethod(const Value& object, const std::string& name, const std::vector<Value>& args);

  ObjectPtr global() const { return FGlobal; }
  ObjectPtr root() const { return FRoot; }
  ObjectPtr NewObject() const;
  ObjectPtr NewNative(NativeFunction f) const;
  // A new, empty flash.external.ExternalInterface in _global, for a test to give call and
  // addCallback to.
  ObjectPtr NewExternalInterface();

  bool stopped() const { return FStopped; }
  const std::vector<std::string>& traces() const { return FTraces; }
  // What the script asked of the player that this machine has no stage for, one line each:
  // "GotoFrame 4", "GetURL2 0x40 a.swf clip", "CloneSprite src copy 16385", ...
  const std::vector<std::string>& requests() const { return FRequests; }

  static double ToNumber(const Value& v);
  static std::string ToString(const Value& v);
  static bool ToBoolean(const Value& v);

 private:
  // How a run of actions ended: by a Return (with its value), or by leaving its range at
  // `exit` (the range's end, or elsewhere by a jump).
  struct Outcome {
    bool returned = false;
    Value value;
    size_t exit = SIZE_MAX;
  };

  Value Execute(const std::shared_ptr<const Code>& code, size_t start, size_t end, const std::shared_ptr<Scope>& scope,
                const Value& self);
  Outcome Run(const std::shared_ptr<const Code>& code, size_t start, size_t end, const std::shared_ptr<Scope>& scope,
              const Value& self, std::vector<Value>& stack);
  Outcome RunTry(const std::shared_ptr<const Code>& code, const swf::Action& a, const std::shared_ptr<Scope>& scope,
                 const Value& self, std::vector<Value>& stack);
  Value GetProperty(const Value& target, int index, const std::shared_ptr<Scope>& scope, const Value& self) const;
  ObjectPtr Target(const Value& target, const std::shared_ptr<Scope>& scope, const Value& self) const;
  Value GetVariable(const std::string& name, const std::shared_ptr<Scope>& scope, const Value& self) const;
  void SetVariable(const std::string& name, const Value& v, const std::shared_ptr<Scope>& scope);
  Value Construct(const Value& ctor, const std::vector<Value>& args);
  ObjectPtr MakeFunction(const std::shared_ptr<const Code>& code, const swf::Action& a,
                         const std::shared_ptr<Scope>& scope) const;

  mutable std::vector<std::weak_ptr<Object>> FObjects;
  ObjectPtr FGlobal;
  ObjectPtr FRoot;
  std::shared_ptr<Scope> rootScope_;
  Value FRegisters[4];
  bool FStopped = false;
  std::vector<std::string> FTraces;
  std::vector<std::string> FRequests;
  int FDepth = 0;
};

}  // namespace gk::test
