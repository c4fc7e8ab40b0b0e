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
  Generator(const Program& program, const std::string& file) : FFile(file) {
    for (const auto& [alias, path] : program.imports) FImports[alias] = path;
  }

  Bytes Run(const Program& program) {
    try {
      EmitBody(program.body);
      return FBuilder.Finish();
    } catch (const ActionBuilder::LimitError& e) {
      throw CompileError(FFile, e.line, e.what());
    }
  }

 private:
  struct Loop {
    ActionBuilder::Label breakTarget;
    ActionBuilder::Label continueTarget;
  };

  [[noreturn]] void Fail(int line, const std::string& message) const { throw CompileError(FFile, line, message); }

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
    FBuilder.SetLine(s.line);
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
          FBuilder.PushUndefined();
        FBuilder.Op(op::Return);
        break;
      case Stmt::Kind::Block:
        for (const auto& inner : s.body) EmitStatement(*inner);
        break;
      case Stmt::Kind::Break:
        if (FLoops.empty()) Fail(s.line, "'break' outside a loop");
        FBuilder.Branch(op::Jump, FLoops.back().breakTarget);
        break;
      case Stmt::Kind::Continue:
        if (FLoops.empty()) Fail(s.line, "'continue' outside a loop");
        FBuilder.Branch(op::Jump, FLoops.back().continueTarget);
        break;
    }
  }

  // Inside a function "var" makes a local; in the frame script it sets a timeline variable.
  void EmitVar(const Stmt& s) {
    for (size_t i = 0; i < s.names.size(); ++i) {
      FBuilder.PushString(s.names[i]);
      if (s.inits[i]) {
        EmitValue(*s.inits[i]);
        FBuilder.Op(functionDepth_ > 0 ? op::DefineLocal : op::SetVariable);
      } else {
        FBuilder.Op(op::DefineLocal2);
      }
    }
  }

  void EmitIf(const Stmt& s) {
    auto elseLabel = FBuilder.NewLabel();
    EmitValue(*s.expr);
    FBuilder.Op(op::Not);
    FBuilder.Branch(op::If, elseLabel);
    EmitStatement(*s.body[0]);
    if (s.body.size() > 1) {
      auto endLabel = FBuilder.NewLabel();
      FBuilder.Branch(op::Jump, endLabel);
      FBuilder.Bind(elseLabel);
      EmitStatement(*s.body[1]);
      FBuilder.Bind(endLabel);
    } else {
      FBuilder.Bind(elseLabel);
    }
  }

  void EmitLoop(const Stmt* init, const Expr* cond, const Expr* step, const Stmt& body) {
    if (init) EmitStatement(*init);
    Loop loop{FBuilder.NewLabel(), FBuilder.NewLabel()};
    auto top = FBuilder.NewLabel();
    FBuilder.Bind(top);
    if (cond) {
      EmitValue(*cond);
      FBuilder.Op(op::Not);
      FBuilder.Branch(op::If, loop.breakTarget);
    }
    FLoops.push_back(loop);
    EmitStatement(body);
    FLoops.pop_back();
    FBuilder.Bind(loop.continueTarget);
    if (step) EmitDiscarded(*step);
    FBuilder.Branch(op::Jump, top);
    FBuilder.Bind(loop.breakTarget);
  }

  // A named DefineFunction defines the name in the current scope; an anonymous one pushes
  // the function object.
  void EmitFunction(const Expr& f, const std::string& name) {
    size_t handle = FBuilder.BeginFunction(name, f.names);
    auto savedLoops = std::move(FLoops);
    FLoops.clear();
    ++functionDepth_;
    EmitBody(f.body);
    --functionDepth_;
    FLoops = std::move(savedLoops);
    FBuilder.SetLine(f.line);
    FBuilder.EndFunction(handle);
  }

  // ---- expressions evaluated for their effect only ----
  void EmitDiscarded(const Expr& e) {
    if (e.kind == Expr::Kind::Assign) return EmitAssign(e, false);
    if (e.kind == Expr::Kind::Update) return EmitUpdate(e, false, false);
    if (e.kind == Expr::Kind::Call && EmitBuiltin(e)) return;
    EmitValue(e);
    FBuilder.Op(op::Pop);
  }

  // stop(), play(), trace(x) and frame steps compile to their own actions, which leave
  // nothing on the stack. Returns false when the call is an ordinary one.
  bool EmitBuiltin(const Expr& call) {
    const Expr& callee = *call.kids[0];
    if (callee.kind != Expr::Kind::Identifier || FImports.count(callee.name)) return false;
    size_t argc = call.kids.size() - 1;
    static const std::map<std::string, std::uint8_t> noArgs = {
        {"stop", op::Stop}, {"play", op::Play}, {"nextFrame", op::NextFrame}, {"prevFrame", op::PrevFrame}};
    if (auto it = noArgs.find(callee.name); it != noArgs.end()) {
      if (argc != 0) Fail(call.line, callee.name + "() takes no arguments");
      FBuilder.Op(it->second);
      return true;
    }
    if (callee.name == "trace") {
      if (argc != 1) Fail(call.line, "trace() takes exactly one argument");
      EmitValue(*call.kids[1]);
      FBuilder.Op(op::Trace);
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
      FBuilder.PushString("_level" + std::to_string(static_cast<int>(level.number)));
    } else {
      FBuilder.PushString("_level");
      EmitValue(level);
      FBuilder.Op(op::Add2);
    }
    FBuilder.GetUrl2(0);
  }

  // ---- expressions that leave one value on the stack ----
  void EmitValue(const Expr& e) {
    switch (e.kind) {
      case Expr::Kind::Number:
        FBuilder.PushNumber(e.number);
        break;
      case Expr::Kind::String:
        FBuilder.PushString(e.text);
        break;
      case Expr::Kind::Bool:
        FBuilder.PushBool(e.flag);
        break;
      case Expr::Kind::Null:
        FBuilder.PushNull();
        break;
      case Expr::Kind::Undefined:
        FBuilder.PushUndefined();
        break;
      case Expr::Kind::Identifier:
        EmitIdentifier(e.name);
        break;
      case Expr::Kind::Member:
        EmitValue(*e.kids[0]);
        FBuilder.PushString(e.name);
        FBuilder.Op(op::GetMember);
        break;
      case Expr::Kind::Index:
        EmitValue(*e.kids[0]);
        EmitValue(*e.kids[1]);
        FBuilder.Op(op::GetMember);
        break;
      case Expr::Kind::Call:
        if (EmitBuiltin(e))
          FBuilder.PushUndefined();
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
          FBuilder.PushString(e.names[i]);
          EmitValue(*e.kids[i]);
        }
        FBuilder.PushNumber(static_cast<double>(e.kids.size()));
        FBuilder.Op(op::InitObject);
        break;
      case Expr::Kind::Array:
        for (size_t i = e.kids.size(); i-- > 0;) EmitValue(*e.kids[i]);
        FBuilder.PushNumber(static_cast<double>(e.kids.size()));
        FBuilder.Op(op::InitArray);
        break;
    }
  }

  static bool IsPostfix(const Expr& update) { return update.name == "postfix"; }

  // "this", "_global", "_root" and plain names are all variables to AVM1. A name brought in
  // by "import" stands for its full path: flash.external.ExternalInterface.
  void EmitIdentifier(const std::string& name) {
    auto it = FImports.find(name);
    if (it == FImports.end()) {
      FBuilder.PushString(name);
      FBuilder.Op(op::GetVariable);
      return;
    }
    const auto& path = it->second;
    FBuilder.PushString(path[0]);
    FBuilder.Op(op::GetVariable);
    for (size_t i = 1; i < path.size(); ++i) {
      FBuilder.PushString(path[i]);
      FBuilder.Op(op::GetMember);
    }
  }

  // Arguments go on the stack last one first, then their count.
  void EmitArguments(const Expr& call) {
    for (size_t i = call.kids.size(); i-- > 1;) EmitValue(*call.kids[i]);
    FBuilder.PushNumber(static_cast<double>(call.kids.size() - 1));
  }

  void EmitCall(const Expr& call) {
    const Expr& callee = *call.kids[0];
    EmitArguments(call);
    if (callee.kind == Expr::Kind::Identifier && !FImports.count(callee.name)) {
      FBuilder.PushString(callee.name);
      FBuilder.Op(op::CallFunction);
    } else if (callee.kind == Expr::Kind::Member) {
      EmitValue(*callee.kids[0]);
      FBuilder.PushString(callee.name);
      FBuilder.Op(op::CallMethod);
    } else if (callee.kind == Expr::Kind::Index) {
      EmitValue(*callee.kids[0]);
      EmitValue(*callee.kids[1]);
      FBuilder.Op(op::CallMethod);
    } else {
      // CallMethod with an undefined name calls the object itself as a function.
      EmitValue(callee);
      FBuilder.PushUndefined();
      FBuilder.Op(op::CallMethod);
    }
  }

  void EmitNew(const Expr& e) {
    const Expr& ctor = *e.kids[0];
    EmitArguments(e);
    if (ctor.kind == Expr::Kind::Identifier) {
      auto it = FImports.find(ctor.name);
      if (it == FImports.end()) {
        FBuilder.PushString(ctor.name);
        FBuilder.Op(op::NewObject);
        return;
      }
      const auto& path = it->second;
      if (path.size() == 1) {
        FBuilder.PushString(path[0]);
        FBuilder.Op(op::NewObject);
        return;
      }
      FBuilder.PushString(path[0]);
      FBuilder.Op(op::GetVariable);
      for (size_t i = 1; i + 1 < path.size(); ++i) {
        FBuilder.PushString(path[i]);
        FBuilder.Op(op::GetMember);
      }
      FBuilder.PushString(path.back());
      FBuilder.Op(op::NewMethod);
    } else if (ctor.kind == Expr::Kind::Member) {
      EmitValue(*ctor.kids[0]);
      FBuilder.PushString(ctor.name);
      FBuilder.Op(op::NewMethod);
    } else if (ctor.kind == Expr::Kind::Index) {
      EmitValue(*ctor.kids[0]);
      EmitValue(*ctor.kids[1]);
      FBuilder.Op(op::NewMethod);
    } else {
      Fail(e.line, "'new' needs a class name or a member such as a.b");
    }
  }

  void EmitUnary(const Expr& e) {
    const Expr& operand = *e.kids[0];
    if (e.op == "-") {
      if (operand.kind == Expr::Kind::Number) {
        FBuilder.PushNumber(-operand.number);
        return;
      }
      FBuilder.PushNumber(0);
      EmitValue(operand);
      FBuilder.Op(op::Subtract);
      return;
    }
    EmitValue(operand);
    if (e.op == "!")
      FBuilder.Op(op::Not);
    else if (e.op == "+")
      FBuilder.Op(op::ToNumber);
    else
      FBuilder.Op(op::TypeOf);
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
    FBuilder.Op(code);
    if (negate) FBuilder.Op(op::Not);
  }

  // a && b: keep a when it is falsy, else evaluate b. a || b: keep a when it is truthy.
  void EmitLogical(const Expr& e) {
    auto end = FBuilder.NewLabel();
    EmitValue(*e.kids[0]);
    FBuilder.Op(op::PushDuplicate);
    if (e.op == "&&") FBuilder.Op(op::Not);
    FBuilder.Branch(op::If, end);
    FBuilder.Op(op::Pop);
    EmitValue(*e.kids[1]);
    FBuilder.Bind(end);
  }

  void EmitConditional(const Expr& e) {
    auto whenTrue = FBuilder.NewLabel();
    auto end = FBuilder.NewLabel();
    EmitValue(*e.kids[0]);
    FBuilder.Branch(op::If, whenTrue);
    EmitValue(*e.kids[2]);
    FBuilder.Branch(op::Jump, end);
    FBuilder.Bind(whenTrue);
    EmitValue(*e.kids[1]);
    FBuilder.Bind(end);
  }

  // Pushes what a Set* action needs below the value: the variable name, or the object and
  // the member name. With `reread` the current value is pushed on top as well; the object
  // and key are then kept in registers so that they are evaluated once.
  void EmitTarget(const Expr& target, bool reread) {
    if (target.kind == Expr::Kind::Identifier) {
      FBuilder.PushString(target.name);
      if (reread) EmitIdentifier(target.name);
      return;
    }
    EmitValue(*target.kids[0]);
    if (target.kind == Expr::Kind::Member)
      FBuilder.PushString(target.name);
    else
      EmitValue(*target.kids[1]);
    if (!reread) return;
    FBuilder.StoreRegister(kKeyRegister);
    FBuilder.Op(op::Pop);
    FBuilder.StoreRegister(kObjectRegister);
    FBuilder.PushRegister(kKeyRegister);
    FBuilder.PushRegister(kObjectRegister);
    FBuilder.PushRegister(kKeyRegister);
    FBuilder.Op(op::GetMember);
  }

  void EmitStore(const Expr& target, bool keepValue) {
    if (keepValue) FBuilder.StoreRegister(kResultRegister);
    FBuilder.Op(target.kind == Expr::Kind::Identifier ? op::SetVariable : op::SetMember);
    if (keepValue) FBuilder.PushRegister(kResultRegister);
  }

  void EmitAssign(const Expr& e, bool keepValue) {
    const Expr& target = *e.kids[0];
    bool compound = e.op != "=";
    EmitTarget(target, compound);
    EmitValue(*e.kids[1]);
    if (compound) {
      static const std::map<std::string, std::uint8_t> ops = {
          {"+=", op::Add2}, {"-=", op::Subtract}, {"*=", op::Multiply}, {"/=", op::Divide}, {"%=", op::Modulo}};
      FBuilder.Op(ops.at(e.op));
    }
    EmitStore(target, keepValue);
  }

  void EmitUpdate(const Expr& e, bool keepValue, bool postfix) {
    const Expr& target = *e.kids[0];
    EmitTarget(target, true);
    FBuilder.Op(op::ToNumber);
    if (keepValue && postfix) {
      FBuilder.StoreRegister(kResultRegister);
      FBuilder.Op(e.op == "++" ? op::Increment : op::Decrement);
      FBuilder.Op(target.kind == Expr::Kind::Identifier ? op::SetVariable : op::SetMember);
      FBuilder.PushRegister(kResultRegister);
      return;
    }
    FBuilder.Op(e.op == "++" ? op::Increment : op::Decrement);
    EmitStore(target, keepValue);
  }

  const std::string& FFile;
  ActionBuilder FBuilder;
  std::map<std::string, std::vector<std::string>> FImports;
  std::vector<Loop> FLoops;
  int functionDepth_ = 0;
};

}  // namespace

Bytes GenerateActions(const Program& program, const std::string& file) { return Generator(program, file).Run(program); }

}  // namespace gk::swf
