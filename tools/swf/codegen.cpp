#include "codegen.h"

#include <map>

#include "action_builder.h"
#include "avm1_opcodes.h"
#include "errors.h"

namespace gk::swf {
namespace {

// Scratch registers. Registers 0-3 exist in every AVM1 context; these hold values only
// between two adjacent actions of one expression.
constexpr std::uint8_t kResultRegister = 0;
constexpr std::uint8_t kObjectRegister = 1;
constexpr std::uint8_t kKeyRegister = 2;

class Generator {
 public:
  Generator(const Program& program, const std::string& file) : file_(file) {
    for (const auto& [alias, path] : program.imports) imports_[alias] = path;
  }

  Bytes Run(const Program& program) {
    try {
      EmitBody(program.body);
      return b_.Finish();
    } catch (const ActionBuilder::LimitError& e) {
      throw CompileError(file_, e.line, e.what());
    }
  }

 private:
  struct Loop {
    ActionBuilder::Label breakTarget;
    ActionBuilder::Label continueTarget;
  };

  [[noreturn]] void Fail(int line, const std::string& message) const { throw CompileError(file_, line, message); }

  // ---- statements ----

  // Function declarations are defined before the other statements of their body, so code
  // may call a function declared further down (as Flash authoring tools do).
  void EmitBody(const std::vector<std::unique_ptr<Stmt>>& body) {
    for (const auto& s : body)
      if (s->kind == Stmt::Kind::Function) EmitFunction(*s->expr, s->expr->name);
    for (const auto& s : body)
      if (s->kind != Stmt::Kind::Function) EmitStatement(*s);
  }

  void EmitStatement(const Stmt& s) {
    b_.SetLine(s.line);
    switch (s.kind) {
      case Stmt::Kind::Expression:
        EmitDiscarded(*s.expr);
        break;
      case Stmt::Kind::Var:
        EmitVar(s);
        break;
      case Stmt::Kind::Function:
        EmitFunction(*s.expr, s.expr->name);
        break;
      case Stmt::Kind::If:
        EmitIf(s);
        break;
      case Stmt::Kind::While:
        EmitLoop(nullptr, s.expr.get(), nullptr, *s.body[0]);
        break;
      case Stmt::Kind::For:
        EmitLoop(s.init.get(), s.expr.get(), s.step.get(), *s.body[0]);
        break;
      case Stmt::Kind::Return:
        if (functionDepth_ == 0) Fail(s.line, "'return' outside a function");
        if (s.expr)
          EmitValue(*s.expr);
        else
          b_.PushUndefined();
        b_.Op(op::Return);
        break;
      case Stmt::Kind::Block:
        for (const auto& inner : s.body) EmitStatement(*inner);
        break;
      case Stmt::Kind::Break:
        if (loops_.empty()) Fail(s.line, "'break' outside a loop");
        b_.Branch(op::Jump, loops_.back().breakTarget);
        break;
      case Stmt::Kind::Continue:
        if (loops_.empty()) Fail(s.line, "'continue' outside a loop");
        b_.Branch(op::Jump, loops_.back().continueTarget);
        break;
    }
  }

  // Inside a function "var" makes a local; in the frame script it sets a timeline variable.
  void EmitVar(const Stmt& s) {
    for (size_t i = 0; i < s.names.size(); ++i) {
      b_.PushString(s.names[i]);
      if (s.inits[i]) {
        EmitValue(*s.inits[i]);
        b_.Op(functionDepth_ > 0 ? op::DefineLocal : op::SetVariable);
      } else {
        b_.Op(op::DefineLocal2);
      }
    }
  }

  void EmitIf(const Stmt& s) {
    auto elseLabel = b_.NewLabel();
    EmitValue(*s.expr);
    b_.Op(op::Not);
    b_.Branch(op::If, elseLabel);
    EmitStatement(*s.body[0]);
    if (s.body.size() > 1) {
      auto endLabel = b_.NewLabel();
      b_.Branch(op::Jump, endLabel);
      b_.Bind(elseLabel);
      EmitStatement(*s.body[1]);
      b_.Bind(endLabel);
    } else {
      b_.Bind(elseLabel);
    }
  }

  void EmitLoop(const Stmt* init, const Expr* cond, const Expr* step, const Stmt& body) {
    if (init) EmitStatement(*init);
    Loop loop{b_.NewLabel(), b_.NewLabel()};
    auto top = b_.NewLabel();
    b_.Bind(top);
    if (cond) {
      EmitValue(*cond);
      b_.Op(op::Not);
      b_.Branch(op::If, loop.breakTarget);
    }
    loops_.push_back(loop);
    EmitStatement(body);
    loops_.pop_back();
    b_.Bind(loop.continueTarget);
    if (step) EmitDiscarded(*step);
    b_.Branch(op::Jump, top);
    b_.Bind(loop.breakTarget);
  }

  // A named DefineFunction defines the name in the current scope; an anonymous one pushes
  // the function object.
  void EmitFunction(const Expr& f, const std::string& name) {
    size_t handle = b_.BeginFunction(name, f.names);
    auto savedLoops = std::move(loops_);
    loops_.clear();
    ++functionDepth_;
    EmitBody(f.body);
    --functionDepth_;
    loops_ = std::move(savedLoops);
    b_.SetLine(f.line);
    b_.EndFunction(handle);
  }

  // ---- expressions evaluated for their effect only ----
  void EmitDiscarded(const Expr& e) {
    if (e.kind == Expr::Kind::Assign) return EmitAssign(e, false);
    if (e.kind == Expr::Kind::Update) return EmitUpdate(e, false, false);
    if (e.kind == Expr::Kind::Call && EmitBuiltin(e)) return;
    EmitValue(e);
    b_.Op(op::Pop);
  }

  // stop(), play(), trace(x) and frame steps compile to their own actions, which leave
  // nothing on the stack. Returns false when the call is an ordinary one.
  bool EmitBuiltin(const Expr& call) {
    const Expr& callee = *call.kids[0];
    if (callee.kind != Expr::Kind::Identifier || imports_.count(callee.name)) return false;
    size_t argc = call.kids.size() - 1;
    static const std::map<std::string, std::uint8_t> noArgs = {
        {"stop", op::Stop}, {"play", op::Play}, {"nextFrame", op::NextFrame}, {"prevFrame", op::PrevFrame}};
    if (auto it = noArgs.find(callee.name); it != noArgs.end()) {
      if (argc != 0) Fail(call.line, callee.name + "() takes no arguments");
      b_.Op(it->second);
      return true;
    }
    if (callee.name == "trace") {
      if (argc != 1) Fail(call.line, "trace() takes exactly one argument");
      EmitValue(*call.kids[1]);
      b_.Op(op::Trace);
      return true;
    }
    if (callee.name == "loadMovieNum") {
      if (argc != 2) Fail(call.line, "loadMovieNum() takes a URL and a level");
      EmitLoadMovieNum(*call.kids[1], *call.kids[2]);
      return true;
    }
    return false;
  }

  // loadMovieNum(url, level) is GetURL2 with the target "_levelN", which loads the movie
  // into that level (replacing level 0 keeps _global and the player instance).
  void EmitLoadMovieNum(const Expr& url, const Expr& level) {
    EmitValue(url);
    if (level.kind == Expr::Kind::Number && level.number >= 0 && level.number <= 0xFFFF &&
        level.number == static_cast<int>(level.number)) {
      b_.PushString("_level" + std::to_string(static_cast<int>(level.number)));
    } else {
      b_.PushString("_level");
      EmitValue(level);
      b_.Op(op::Add2);
    }
    b_.GetUrl2(0);
  }

  // ---- expressions that leave one value on the stack ----
  void EmitValue(const Expr& e) {
    switch (e.kind) {
      case Expr::Kind::Number:
        b_.PushNumber(e.number);
        break;
      case Expr::Kind::String:
        b_.PushString(e.text);
        break;
      case Expr::Kind::Bool:
        b_.PushBool(e.flag);
        break;
      case Expr::Kind::Null:
        b_.PushNull();
        break;
      case Expr::Kind::Undefined:
        b_.PushUndefined();
        break;
      case Expr::Kind::Identifier:
        EmitIdentifier(e.name);
        break;
      case Expr::Kind::Member:
        EmitValue(*e.kids[0]);
        b_.PushString(e.name);
        b_.Op(op::GetMember);
        break;
      case Expr::Kind::Index:
        EmitValue(*e.kids[0]);
        EmitValue(*e.kids[1]);
        b_.Op(op::GetMember);
        break;
      case Expr::Kind::Call:
        if (EmitBuiltin(e))
          b_.PushUndefined();
        else
          EmitCall(e);
        break;
      case Expr::Kind::New:
        EmitNew(e);
        break;
      case Expr::Kind::Unary:
        EmitUnary(e);
        break;
      case Expr::Kind::Binary:
        EmitBinary(e);
        break;
      case Expr::Kind::Conditional:
        EmitConditional(e);
        break;
      case Expr::Kind::Assign:
        EmitAssign(e, true);
        break;
      case Expr::Kind::Update:
        EmitUpdate(e, true, IsPostfix(e));
        break;
      case Expr::Kind::Function:
        EmitFunction(e, "");
        break;
      case Expr::Kind::Object:
        for (size_t i = 0; i < e.kids.size(); ++i) {
          b_.PushString(e.names[i]);
          EmitValue(*e.kids[i]);
        }
        b_.PushNumber(static_cast<double>(e.kids.size()));
        b_.Op(op::InitObject);
        break;
      case Expr::Kind::Array:
        for (size_t i = e.kids.size(); i-- > 0;) EmitValue(*e.kids[i]);
        b_.PushNumber(static_cast<double>(e.kids.size()));
        b_.Op(op::InitArray);
        break;
    }
  }

  static bool IsPostfix(const Expr& update) { return update.name == "postfix"; }

  // "this", "_global", "_root" and plain names are all variables to AVM1. A name brought in
  // by "import" stands for its full path: flash.external.ExternalInterface.
  void EmitIdentifier(const std::string& name) {
    auto it = imports_.find(name);
    if (it == imports_.end()) {
      b_.PushString(name);
      b_.Op(op::GetVariable);
      return;
    }
    const auto& path = it->second;
    b_.PushString(path[0]);
    b_.Op(op::GetVariable);
    for (size_t i = 1; i < path.size(); ++i) {
      b_.PushString(path[i]);
      b_.Op(op::GetMember);
    }
  }

  // Arguments go on the stack last one first, then their count.
  void EmitArguments(const Expr& call) {
    for (size_t i = call.kids.size(); i-- > 1;) EmitValue(*call.kids[i]);
    b_.PushNumber(static_cast<double>(call.kids.size() - 1));
  }

  void EmitCall(const Expr& call) {
    const Expr& callee = *call.kids[0];
    EmitArguments(call);
    if (callee.kind == Expr::Kind::Identifier && !imports_.count(callee.name)) {
      b_.PushString(callee.name);
      b_.Op(op::CallFunction);
    } else if (callee.kind == Expr::Kind::Member) {
      EmitValue(*callee.kids[0]);
      b_.PushString(callee.name);
      b_.Op(op::CallMethod);
    } else if (callee.kind == Expr::Kind::Index) {
      EmitValue(*callee.kids[0]);
      EmitValue(*callee.kids[1]);
      b_.Op(op::CallMethod);
    } else {
      // CallMethod with an undefined name calls the object itself as a function.
      EmitValue(callee);
      b_.PushUndefined();
      b_.Op(op::CallMethod);
    }
  }

  void EmitNew(const Expr& e) {
    const Expr& ctor = *e.kids[0];
    EmitArguments(e);
    if (ctor.kind == Expr::Kind::Identifier) {
      auto it = imports_.find(ctor.name);
      if (it == imports_.end()) {
        b_.PushString(ctor.name);
        b_.Op(op::NewObject);
        return;
      }
      const auto& path = it->second;
      if (path.size() == 1) {
        b_.PushString(path[0]);
        b_.Op(op::NewObject);
        return;
      }
      b_.PushString(path[0]);
      b_.Op(op::GetVariable);
      for (size_t i = 1; i + 1 < path.size(); ++i) {
        b_.PushString(path[i]);
        b_.Op(op::GetMember);
      }
      b_.PushString(path.back());
      b_.Op(op::NewMethod);
    } else if (ctor.kind == Expr::Kind::Member) {
      EmitValue(*ctor.kids[0]);
      b_.PushString(ctor.name);
      b_.Op(op::NewMethod);
    } else if (ctor.kind == Expr::Kind::Index) {
      EmitValue(*ctor.kids[0]);
      EmitValue(*ctor.kids[1]);
      b_.Op(op::NewMethod);
    } else {
      Fail(e.line, "'new' needs a class name or a member such as a.b");
    }
  }

  void EmitUnary(const Expr& e) {
    const Expr& operand = *e.kids[0];
    if (e.op == "-") {
      if (operand.kind == Expr::Kind::Number) {
        b_.PushNumber(-operand.number);
        return;
      }
      b_.PushNumber(0);
      EmitValue(operand);
      b_.Op(op::Subtract);
      return;
    }
    EmitValue(operand);
    if (e.op == "!")
      b_.Op(op::Not);
    else if (e.op == "+")
      b_.Op(op::ToNumber);
    else
      b_.Op(op::TypeOf);
  }

  void EmitBinary(const Expr& e) {
    if (e.op == "&&" || e.op == "||") return EmitLogical(e);
    EmitValue(*e.kids[0]);
    EmitValue(*e.kids[1]);
    // AVM1 has no <=, >= or !=: they are the negation of >, < and ==.
    static const std::map<std::string, std::pair<std::uint8_t, bool>> ops = {
        {"+", {op::Add2, false}},    {"-", {op::Subtract, false}},       {"*", {op::Multiply, false}},
        {"/", {op::Divide, false}},  {"%", {op::Modulo, false}},         {"==", {op::Equals2, false}},
        {"!=", {op::Equals2, true}}, {"===", {op::StrictEquals, false}}, {"!==", {op::StrictEquals, true}},
        {"<", {op::Less2, false}},   {">", {op::Greater, false}},        {"<=", {op::Greater, true}},
        {">=", {op::Less2, true}}};
    auto [code, negate] = ops.at(e.op);
    b_.Op(code);
    if (negate) b_.Op(op::Not);
  }

  // a && b: keep a when it is falsy, else evaluate b. a || b: keep a when it is truthy.
  void EmitLogical(const Expr& e) {
    auto end = b_.NewLabel();
    EmitValue(*e.kids[0]);
    b_.Op(op::PushDuplicate);
    if (e.op == "&&") b_.Op(op::Not);
    b_.Branch(op::If, end);
    b_.Op(op::Pop);
    EmitValue(*e.kids[1]);
    b_.Bind(end);
  }

  void EmitConditional(const Expr& e) {
    auto whenTrue = b_.NewLabel();
    auto end = b_.NewLabel();
    EmitValue(*e.kids[0]);
    b_.Branch(op::If, whenTrue);
    EmitValue(*e.kids[2]);
    b_.Branch(op::Jump, end);
    b_.Bind(whenTrue);
    EmitValue(*e.kids[1]);
    b_.Bind(end);
  }

  // Pushes what a Set* action needs below the value: the variable name, or the object and
  // the member name. With `reread` the current value is pushed on top as well; the object
  // and key are then kept in registers so that they are evaluated once.
  void EmitTarget(const Expr& target, bool reread) {
    if (target.kind == Expr::Kind::Identifier) {
      b_.PushString(target.name);
      if (reread) EmitIdentifier(target.name);
      return;
    }
    EmitValue(*target.kids[0]);
    if (target.kind == Expr::Kind::Member)
      b_.PushString(target.name);
    else
      EmitValue(*target.kids[1]);
    if (!reread) return;
    b_.StoreRegister(kKeyRegister);
    b_.Op(op::Pop);
    b_.StoreRegister(kObjectRegister);
    b_.PushRegister(kKeyRegister);
    b_.PushRegister(kObjectRegister);
    b_.PushRegister(kKeyRegister);
    b_.Op(op::GetMember);
  }

  void EmitStore(const Expr& target, bool keepValue) {
    if (keepValue) b_.StoreRegister(kResultRegister);
    b_.Op(target.kind == Expr::Kind::Identifier ? op::SetVariable : op::SetMember);
    if (keepValue) b_.PushRegister(kResultRegister);
  }

  void EmitAssign(const Expr& e, bool keepValue) {
    const Expr& target = *e.kids[0];
    bool compound = e.op != "=";
    EmitTarget(target, compound);
    EmitValue(*e.kids[1]);
    if (compound) {
      static const std::map<std::string, std::uint8_t> ops = {
          {"+=", op::Add2}, {"-=", op::Subtract}, {"*=", op::Multiply}, {"/=", op::Divide}, {"%=", op::Modulo}};
      b_.Op(ops.at(e.op));
    }
    EmitStore(target, keepValue);
  }

  void EmitUpdate(const Expr& e, bool keepValue, bool postfix) {
    const Expr& target = *e.kids[0];
    EmitTarget(target, true);
    b_.Op(op::ToNumber);
    if (keepValue && postfix) {
      b_.StoreRegister(kResultRegister);
      b_.Op(e.op == "++" ? op::Increment : op::Decrement);
      b_.Op(target.kind == Expr::Kind::Identifier ? op::SetVariable : op::SetMember);
      b_.PushRegister(kResultRegister);
      return;
    }
    b_.Op(e.op == "++" ? op::Increment : op::Decrement);
    EmitStore(target, keepValue);
  }

  const std::string& file_;
  ActionBuilder b_;
  std::map<std::string, std::vector<std::string>> imports_;
  std::vector<Loop> loops_;
  int functionDepth_ = 0;
};

}  // namespace

Bytes GenerateActions(const Program& program, const std::string& file) { return Generator(program, file).Run(program); }

}  // namespace gk::swf
