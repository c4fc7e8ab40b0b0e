#include "codegen.h"

#include <cmath>
#include <functional>
#include <utility>
#include <map>
#include <set>

#include "action_builder.h"
#include "avm1_opcodes.h"
#include "errors.h"
#include "global_names.h"

namespace gk::swf {
namespace {

// Scratch registers. Registers 0-3 exist in every AVM1 context; these hold values only
// between two adjacent actions of one expression.
constexpr std::uint8_t kResultRegister = 0;
constexpr std::uint8_t kObjectRegister = 1;
constexpr std::uint8_t kKeyRegister = 2;

// Names the program itself defines (functions, variables, parameters, members it assigns):
// a call of one of them is the author's own, never a built-in nor a typing error.
void CollectDeclared(const Expr& e, std::set<std::string>& names);

void CollectDeclared(const Stmt& s, std::set<std::string>& names) {
  for (const auto& n : s.names) names.insert(n);
  if (s.expr) CollectDeclared(*s.expr, names);
  if (s.step) CollectDeclared(*s.step, names);
  if (s.init) CollectDeclared(*s.init, names);
  for (const auto& e : s.inits)
    if (e) CollectDeclared(*e, names);
  for (const auto& b : s.body)
    if (b) CollectDeclared(*b, names);
}

void CollectDeclared(const Expr& e, std::set<std::string>& names) {
  if (e.kind == Expr::Kind::Function) {
    if (!e.name.empty()) names.insert(e.name);
    for (const auto& n : e.names) names.insert(n);
  }
  if (e.kind == Expr::Kind::Assign) {
    const Expr& target = *e.kids[0];
    if (target.kind == Expr::Kind::Identifier || target.kind == Expr::Kind::Member) names.insert(target.name);
  }
  for (const auto& k : e.kids) CollectDeclared(*k, names);
  for (const auto& b : e.body) CollectDeclared(*b, names);
}

class Generator {
 public:
  Generator(const Program& program, Diagnostics& diagnostics) : FFile(diagnostics.file()), FDiagnostics(diagnostics) {
    for (const auto& [alias, path] : program.imports) FImports[alias] = path;
    for (const auto& s : program.body) CollectDeclared(*s, FDeclared);
  }

  Bytes Run(const Program& program) {
    try {
      EmitBody(program.body);
      // Jumps out of a statement that failed may lead nowhere; only a clean program is finished.
      return FDiagnostics.HasErrors() ? Bytes{} : FBuilder.Finish();
    } catch (const ActionBuilder::LimitError& e) {
      FDiagnostics.Error(e.line, e.what());
      return {};
    }
  }

 private:
  // Where break and continue go: a loop, a switch (break only) or a labelled statement.
  struct Target {
    ActionBuilder::Label breakTarget;
    ActionBuilder::Label continueTarget;
    std::vector<std::string> labels;
    bool loop = false;        // continue may go here
    bool switchOf = false;    // an unlabelled break may go here
    bool enumerates = false;  // for ... in: the names still to visit are on the stack
    int tries = 0;            // try, catch and finally blocks around it
  };

  // Pushes a jump target for as long as it lives.
  class TargetScope {
   public:
    TargetScope(Generator& g, Target t) : FGenerator(g) {
      t.tries = g.FTries;
      g.FTargets.push_back(std::move(t));
    }
    ~TargetScope() { FGenerator.FTargets.pop_back(); }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

   private:
    Generator& FGenerator;
  };

  [[noreturn]] void Fail(int line, const std::string& message) const { throw CompileError(FFile, line, message); }

  // ---- statements ----

  // Function declarations are defined before the other statements of their body, so code
  // may call a function declared further down (as Flash authoring tools do).
  // An error in one statement is recorded and the next statements are still translated, so
  // that one run reports every error.
  void EmitBody(const std::vector<std::unique_ptr<Stmt>>& body) {
    for (const auto& s : body)
      if (s->kind == Stmt::Kind::Function) Checked([&] { EmitFunction(*s->expr, s->expr->name); });
    for (const auto& s : body)
      if (s->kind != Stmt::Kind::Function) Checked([&] { EmitStatement(*s); });
  }

  template <class F>
  void Checked(F emit) {
    try {
      emit();
    } catch (const CompileError& e) {
      FDiagnostics.Add(e);
    }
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
      case Stmt::Kind::DoWhile:
        EmitDoWhile(s);
        break;
      case Stmt::Kind::ForIn:
        EmitForIn(s);
        break;
      case Stmt::Kind::Switch:
        EmitSwitch(s);
        break;
      case Stmt::Kind::Try:
        EmitTry(s);
        break;
      case Stmt::Kind::Throw:
        EmitValue(*s.expr);
        FBuilder.Op(op::Throw);
        break;
      case Stmt::Kind::Labeled:
        EmitLabeled(s);
        break;
      case Stmt::Kind::Return:
        if (functionDepth_ == 0) Fail(s.line, "'return' outside a function");
        if (s.expr)
          EmitValue(*s.expr);
        else
          FBuilder.PushUndefined();
        if (Enumerating(0)) {
          FBuilder.StoreRegister(kResultRegister);
          FBuilder.Op(op::Pop);
          EmitLeaveEnumerations(0);
          FBuilder.PushRegister(kResultRegister);
        }
        FBuilder.Op(op::Return);
        break;
      case Stmt::Kind::Block:
        for (const auto& inner : s.body) Checked([&] { EmitStatement(*inner); });
        break;
      case Stmt::Kind::Break:
      case Stmt::Kind::Continue:
        EmitBreakOrContinue(s);
        break;
    }
  }

  // ---- jumps out of loops, switches and labelled statements ----

  // The target of a break or continue: the innermost loop (or switch, for break), or the one
  // with the label.
  size_t FindTarget(const Stmt& s) const {
    bool isBreak = s.kind == Stmt::Kind::Break;
    const char* word = isBreak ? "break" : "continue";
    for (size_t i = FTargets.size(); i-- > 0;) {
      const Target& t = FTargets[i];
      if (!s.names.empty()) {
        if (std::find(t.labels.begin(), t.labels.end(), s.names[0]) == t.labels.end()) continue;
        if (!isBreak && !t.loop) Fail(s.line, "'continue " + s.names[0] + "' names a statement that is not a loop");
        return i;
      }
      if (t.loop || (isBreak && t.switchOf)) return i;
    }
    if (!s.names.empty()) Fail(s.line, "no enclosing statement has the label '" + s.names[0] + "'");
    Fail(s.line, std::string("'") + word + "' outside a loop" + (isBreak ? " or switch" : ""));
  }

  void EmitBreakOrContinue(const Stmt& s) {
    size_t target = FindTarget(s);
    bool isBreak = s.kind == Stmt::Kind::Break;
    // Ruffle ends a try block's run where the block ends, whatever a jump out of it aims at, so
    // such a jump would go on after the try statement rather than where it says.
    if (FTries > FTargets[target].tries)
      Fail(s.line, std::string("'") + (isBreak ? "break" : "continue") +
                       "' cannot leave a try, catch or finally block (players go on after the try "
                       "statement instead); set a flag and break after the block");
    // Leaving a for ... in drops the names it has not visited yet from the stack.
    EmitLeaveEnumerations(isBreak ? target : target + 1);
    FBuilder.Branch(op::Jump, isBreak ? FTargets[target].breakTarget : FTargets[target].continueTarget);
  }

  bool Enumerating(size_t from) const {
    for (size_t i = from; i < FTargets.size(); ++i)
      if (FTargets[i].enumerates) return true;
    return false;
  }

  // Drops the names of every for ... in from FTargets[from] inwards.
  void EmitLeaveEnumerations(size_t from) {
    for (size_t i = FTargets.size(); i-- > from;)
      if (FTargets[i].enumerates) EmitDropEnumeration();
  }

  // Pops names until the null that Enumerate2 pushed below them.
  void EmitDropEnumeration() {
    auto top = FBuilder.NewLabel();
    FBuilder.Bind(top);
    FBuilder.PushNull();
    FBuilder.Op(op::Equals2);
    FBuilder.Op(op::Not);
    FBuilder.Branch(op::If, top);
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

  // The labels written before the statement being translated ("outer: for ..."), for the
  // loop or switch it is to take.
  std::vector<std::string> TakeLabels() { return std::exchange(FPendingLabels, {}); }

  Target LoopTarget() { return Target{FBuilder.NewLabel(), FBuilder.NewLabel(), TakeLabels(), true, false, false}; }

  void EmitLoop(const Stmt* init, const Expr* cond, const Expr* step, const Stmt& body) {
    Target loop = LoopTarget();
    if (init) EmitStatement(*init);
    auto top = FBuilder.NewLabel();
    FBuilder.Bind(top);
    if (cond) {
      EmitValue(*cond);
      FBuilder.Op(op::Not);
      FBuilder.Branch(op::If, loop.breakTarget);
    }
    {
      TargetScope scope(*this, loop);
      EmitStatement(body);
    }
    FBuilder.Bind(loop.continueTarget);
    if (step) EmitDiscarded(*step);
    FBuilder.Branch(op::Jump, top);
    FBuilder.Bind(loop.breakTarget);
  }

  void EmitDoWhile(const Stmt& s) {
    Target loop = LoopTarget();
    auto top = FBuilder.NewLabel();
    FBuilder.Bind(top);
    {
      TargetScope scope(*this, loop);
      EmitStatement(*s.body[0]);
    }
    FBuilder.Bind(loop.continueTarget);
    EmitValue(*s.expr);
    FBuilder.Branch(op::If, top);
    FBuilder.Bind(loop.breakTarget);
  }

  // for (k in o), as the authoring tool compiles it: Enumerate2 pushes a null and then the
  // name of each enumerable member; each turn pops one into k until the null comes.
  void EmitForIn(const Stmt& s) {
    Target loop = LoopTarget();
    loop.enumerates = true;
    EmitValue(*s.expr);
    FBuilder.Op(op::Enumerate2);
    FBuilder.Bind(loop.continueTarget);
    FBuilder.StoreRegister(kResultRegister);
    FBuilder.PushNull();
    FBuilder.Op(op::Equals2);
    FBuilder.Branch(op::If, loop.breakTarget);
    FBuilder.PushString(s.names[0]);
    FBuilder.PushRegister(kResultRegister);
    FBuilder.Op(s.flag && functionDepth_ > 0 ? op::DefineLocal : op::SetVariable);
    {
      TargetScope scope(*this, loop);
      EmitStatement(*s.body[0]);
    }
    FBuilder.Branch(op::Jump, loop.continueTarget);
    FBuilder.Bind(loop.breakTarget);
  }

  // switch: the value stays on the stack while each case value is compared with it (strictly,
  // as ActionScript 2 compares); the first that matches pops it and enters its clause. Clauses
  // run on into the next one until a break.
  void EmitSwitch(const Stmt& s) {
    Target target{FBuilder.NewLabel(), FBuilder.NewLabel(), TakeLabels(), false, true, false};
    std::vector<ActionBuilder::Label> matched, bodies;
    EmitValue(*s.expr);
    const Stmt* defaultClause = nullptr;
    ActionBuilder::Label defaultBody{};
    for (size_t i = 0; i < s.body.size(); ++i) {
      bodies.push_back(FBuilder.NewLabel());
      if (!s.inits[i]) {
        defaultClause = s.body[i].get();
        defaultBody = bodies.back();
        matched.push_back(bodies.back());
        continue;
      }
      matched.push_back(FBuilder.NewLabel());
      FBuilder.Op(op::PushDuplicate);
      EmitValue(*s.inits[i]);
      FBuilder.Op(op::StrictEquals);
      FBuilder.Branch(op::If, matched.back());
    }
    FBuilder.Op(op::Pop);
    FBuilder.Branch(op::Jump, defaultClause ? defaultBody : target.breakTarget);
    for (size_t i = 0; i < s.body.size(); ++i) {
      if (!s.inits[i]) continue;
      FBuilder.Bind(matched[i]);
      FBuilder.Op(op::Pop);
      FBuilder.Branch(op::Jump, bodies[i]);
    }
    TargetScope scope(*this, target);
    for (size_t i = 0; i < s.body.size(); ++i) {
      FBuilder.Bind(bodies[i]);
      EmitStatement(*s.body[i]);
    }
    FBuilder.Bind(target.breakTarget);
  }

  // try/catch/finally: one Try action followed by its three blocks. The try block ends with a
  // jump past the catch block, as the authoring tool writes it; the player runs the finally
  // block however the others end.
  void EmitTry(const Stmt& s) {
    const Stmt* catchBlock = s.body[1].get();
    const Stmt* finallyBlock = s.body[2].get();
    size_t handle =
        FBuilder.BeginTry(catchBlock != nullptr, finallyBlock != nullptr, catchBlock ? s.names[0] : std::string());
    auto afterCatch = FBuilder.NewLabel();
    {
      struct InTry {
        int& count;
        ~InTry() { --count; }
      } inTry{++FTries};
      EmitStatement(*s.body[0]);
      if (catchBlock) FBuilder.Branch(op::Jump, afterCatch);
      FBuilder.MarkTry(handle);
      if (catchBlock) EmitStatement(*catchBlock);
      FBuilder.MarkTry(handle);
      FBuilder.Bind(afterCatch);
      if (finallyBlock) EmitStatement(*finallyBlock);
    }
    FBuilder.SetLine(s.line);
    FBuilder.EndTry(handle);
  }

  // "name: statement". A loop or switch takes the label itself (so that continue can name a
  // loop); any other statement can be left with "break name".
  void EmitLabeled(const Stmt& s) {
    const Stmt& body = *s.body[0];
    FPendingLabels.push_back(s.names[0]);
    switch (body.kind) {
      case Stmt::Kind::While:
      case Stmt::Kind::For:
      case Stmt::Kind::DoWhile:
      case Stmt::Kind::ForIn:
      case Stmt::Kind::Switch:
      case Stmt::Kind::Labeled:
        EmitStatement(body);
        return;
      default:
        break;
    }
    Target target{FBuilder.NewLabel(), FBuilder.NewLabel(), TakeLabels(), false, false, false};
    {
      TargetScope scope(*this, target);
      EmitStatement(body);
    }
    FBuilder.Bind(target.breakTarget);
  }

  // A named DefineFunction defines the name in the current scope; an anonymous one pushes
  // the function object.
  void EmitFunction(const Expr& f, const std::string& name) {
    size_t handle = FBuilder.BeginFunction(name, f.names);
    {
      // The function's body has jump targets of its own; the enclosing ones come back however
      // the body ends, an error included, so the statements around it find theirs.
      struct Saved {
        Generator& g;
        std::vector<Target> targets = std::move(g.FTargets);
        std::vector<std::string> labels = g.TakeLabels();
        int tries = std::exchange(g.FTries, 0);
        ~Saved() {
          --g.functionDepth_;
          g.FTries = tries;
          g.FTargets = std::move(targets);
          g.FPendingLabels = std::move(labels);
        }
      } saved{*this};
      FTargets.clear();
      ++functionDepth_;
      EmitBody(f.body);
    }
    FBuilder.SetLine(f.line);
    FBuilder.EndFunction(handle);
  }

  // ---- expressions evaluated for their effect only ----
  void EmitDiscarded(const Expr& e) {
    if (e.kind == Expr::Kind::Assign) return EmitAssign(e, false);
    if (e.kind == Expr::Kind::Update) return EmitUpdate(e, false, false);
    if (e.kind == Expr::Kind::Sequence) {
      for (const auto& k : e.kids) EmitDiscarded(*k);
      return;
    }
    if (e.kind == Expr::Kind::Call && EmitBuiltin(e, false)) return;
    EmitValue(e);
    FBuilder.Op(op::Pop);
  }

  // ---- Flash's global functions that are actions ----

  // A built-in that compiles to actions: how many arguments it takes, and what it emits. A
  // built-in of kind Value leaves its result; the others leave nothing.
  enum class Kind { Value, Statement };
  struct Builtin {
    size_t minArgs, maxArgs;
    Kind kind;
    void (Generator::*emit)(const Expr& call);
    const char* usage;
  };

  static const std::map<std::string, Builtin>& Builtins() {
    using G = Generator;
    static const std::map<std::string, Builtin> builtins = {
        {"getTimer", {0, 0, Kind::Value, &G::EmitSimple<op::GetTime>, "takes no arguments"}},
        {"random", {1, 1, Kind::Value, &G::EmitSimple<op::RandomNumber>, "takes one argument"}},
        {"int", {1, 1, Kind::Value, &G::EmitSimple<op::ToInteger>, "takes one argument"}},
        {"chr", {1, 1, Kind::Value, &G::EmitSimple<op::AsciiToChar>, "takes one argument"}},
        {"ord", {1, 1, Kind::Value, &G::EmitSimple<op::CharToAscii>, "takes one argument"}},
        {"length", {1, 1, Kind::Value, &G::EmitSimple<op::StringLength>, "takes one argument"}},
        {"substring", {3, 3, Kind::Value, &G::EmitSimple<op::StringExtract>, "takes a string, an index and a count"}},
        {"mbchr", {1, 1, Kind::Value, &G::EmitSimple<op::MBAsciiToChar>, "takes one argument"}},
        {"mbord", {1, 1, Kind::Value, &G::EmitSimple<op::MBCharToAscii>, "takes one argument"}},
        {"mblength", {1, 1, Kind::Value, &G::EmitSimple<op::MBStringLength>, "takes one argument"}},
        {"mbsubstring",
         {3, 3, Kind::Value, &G::EmitSimple<op::MBStringExtract>, "takes a string, an index and a count"}},
        {"eval", {1, 1, Kind::Value, &G::EmitSimple<op::GetVariable>, "takes one argument"}},
        {"targetPath", {1, 1, Kind::Value, &G::EmitSimple<op::TargetPath>, "takes one argument"}},
        {"getProperty", {2, 2, Kind::Value, &G::EmitGetProperty, "takes a target and a property such as _x"}},
        {"getVersion", {0, 0, Kind::Value, &G::EmitGetVersion, "takes no arguments"}},
        {"set", {2, 2, Kind::Value, &G::EmitSet, "takes a variable name and a value"}},
        {"trace", {1, 1, Kind::Statement, &G::EmitSimple<op::Trace>, "takes exactly one argument"}},
        {"stop", {0, 0, Kind::Statement, &G::EmitSimple<op::Stop>, "takes no arguments"}},
        {"play", {0, 0, Kind::Statement, &G::EmitSimple<op::Play>, "takes no arguments"}},
        {"nextFrame", {0, 0, Kind::Statement, &G::EmitSimple<op::NextFrame>, "takes no arguments"}},
        {"prevFrame", {0, 0, Kind::Statement, &G::EmitSimple<op::PrevFrame>, "takes no arguments"}},
        {"stopDrag", {0, 0, Kind::Statement, &G::EmitSimple<op::EndDrag>, "takes no arguments"}},
        {"toggleHighQuality", {0, 0, Kind::Statement, &G::EmitSimple<op::ToggleQuality>, "takes no arguments"}},
        {"stopAllSounds", {0, 0, Kind::Statement, &G::EmitSimple<op::StopSounds>, "takes no arguments"}},
        {"removeMovieClip", {1, 1, Kind::Statement, &G::EmitSimple<op::RemoveSprite>, "takes one argument"}},
        {"call", {1, 1, Kind::Statement, &G::EmitCallFrame, "takes a frame"}},
        {"setProperty",
         {3, 3, Kind::Statement, &G::EmitSetProperty, "takes a target, a property such as _x and a value"}},
        {"gotoAndPlay", {1, 1, Kind::Statement, &G::EmitGoto<true>, "takes a frame number or label"}},
        {"gotoAndStop", {1, 1, Kind::Statement, &G::EmitGoto<false>, "takes a frame number or label"}},
        {"getURL", {1, 3, Kind::Statement, &G::EmitGetUrl, "takes a URL, a window and a method"}},
        {"loadMovie", {2, 3, Kind::Statement, &G::EmitLoad<0x40>, "takes a URL, a target and a method"}},
        {"loadMovieNum", {2, 3, Kind::Statement, &G::EmitLoadNum<0x00>, "takes a URL and a level"}},
        {"loadVariables", {2, 3, Kind::Statement, &G::EmitLoad<0xC0>, "takes a URL, a target and a method"}},
        {"loadVariablesNum", {2, 3, Kind::Statement, &G::EmitLoadNum<0x80>, "takes a URL, a level and a method"}},
        {"unloadMovie", {1, 1, Kind::Statement, &G::EmitUnloadMovie, "takes a target"}},
        {"unloadMovieNum", {1, 1, Kind::Statement, &G::EmitUnloadMovieNum, "takes a level"}},
        {"duplicateMovieClip",
         {3, 3, Kind::Statement, &G::EmitDuplicateMovieClip, "takes a target, a new name and a depth"}},
        {"startDrag",
         {1, 6, Kind::Statement, &G::EmitStartDrag, "takes a target, lock, and left, top, right and bottom"}},
        {"fscommand", {1, 2, Kind::Statement, &G::EmitFscommand, "takes a command and its arguments"}},
    };
    return builtins;
  }

  // Flash's global functions compile to their own actions, as the authoring tool compiles
  // them, unless the file defines a function or variable of that name itself. Returns false
  // for an ordinary call. With `wantValue` one value is left: the result, or undefined.
  bool EmitBuiltin(const Expr& call, bool wantValue) {
    const Expr& callee = *call.kids[0];
    if (callee.kind != Expr::Kind::Identifier || FImports.count(callee.name) || FDeclared.count(callee.name))
      return false;
    auto it = Builtins().find(callee.name);
    if (it == Builtins().end()) {
      if (callee.name == "nextScene" || callee.name == "prevScene")
        Fail(call.line, callee.name + "() is not supported by this compiler (its movies have one scene)");
      return false;
    }
    const Builtin& b = it->second;
    size_t argc = call.kids.size() - 1;
    if (argc < b.minArgs || argc > b.maxArgs) Fail(call.line, callee.name + "() " + b.usage);
    (this->*b.emit)(call);
    if (b.kind == Kind::Value && !wantValue) FBuilder.Op(op::Pop);
    if (b.kind == Kind::Statement && wantValue) FBuilder.PushUndefined();
    return true;
  }

  // The arguments in source order, then the action.
  template <std::uint8_t Code>
  void EmitSimple(const Expr& call) {
    for (size_t i = 1; i < call.kids.size(); ++i) EmitValue(*call.kids[i]);
    FBuilder.Op(Code);
  }

  static bool IsWholeNumber(const Expr& e, double min, double max) {
    return e.kind == Expr::Kind::Number && e.number >= min && e.number <= max && e.number == std::floor(e.number);
  }

  static bool IsText(const Expr& e) { return e.kind == Expr::Kind::String; }

  // A movie clip property (_x, or "_x") as its number.
  int PropertyIndex(const Expr& e) const {
    const std::string* name = e.kind == Expr::Kind::Identifier ? &e.name : IsText(e) ? &e.text : nullptr;
    auto index = name ? MovieClipPropertyIndex(*name) : std::nullopt;
    if (!index) Fail(e.line, "expected a movie clip property such as _x, _alpha or _visible");
    return *index;
  }

  void EmitGetProperty(const Expr& call) {
    int index = PropertyIndex(*call.kids[2]);
    EmitValue(*call.kids[1]);
    FBuilder.PushNumber(index);
    FBuilder.Op(op::GetProperty);
  }

  void EmitSetProperty(const Expr& call) {
    int index = PropertyIndex(*call.kids[2]);
    EmitValue(*call.kids[1]);
    FBuilder.PushNumber(index);
    EmitValue(*call.kids[3]);
    FBuilder.Op(op::SetProperty);
  }

  void EmitGetVersion(const Expr&) {
    FBuilder.PushString("/:$version");
    FBuilder.Op(op::GetVariable);
  }

  // set(name, value) sets the variable the name (a string, computed or not) names, and gives
  // the value.
  void EmitSet(const Expr& call) {
    EmitValue(*call.kids[1]);
    EmitValue(*call.kids[2]);
    FBuilder.StoreRegister(kResultRegister);
    FBuilder.Op(op::SetVariable);
    FBuilder.PushRegister(kResultRegister);
  }

  void EmitCallFrame(const Expr& call) {
    EmitValue(*call.kids[1]);
    FBuilder.Action(op::Call, {});
  }

  // A frame number in the source is GotoFrame (frames count from 0 there), a label in the
  // source GoToLabel; anything else GotoFrame2, which takes either at run time.
  template <bool Play>
  void EmitGoto(const Expr& call) {
    const Expr& frame = *call.kids[1];
    if (IsWholeNumber(frame, 1, 65536)) {
      Bytes payload;
      PutU16(payload, static_cast<unsigned>(frame.number) - 1);
      FBuilder.Action(op::GotoFrame, payload);
      if (Play) FBuilder.Op(op::Play);
    } else if (IsText(frame)) {
      Bytes payload;
      PutCString(payload, frame.text);
      FBuilder.Action(op::GoToLabel, payload);
      if (Play) FBuilder.Op(op::Play);
    } else {
      EmitValue(frame);
      FBuilder.Action(op::GotoFrame2, {Play ? std::uint8_t{1} : std::uint8_t{0}});
    }
  }

  // The method argument of getURL and the loads: "GET" or "POST" in the source.
  std::uint8_t Method(const Expr& call, size_t index) const {
    if (call.kids.size() <= index) return 0;
    const Expr& m = *call.kids[index];
    if (IsText(m) && (m.text == "GET" || m.text == "get")) return 1;
    if (IsText(m) && (m.text == "POST" || m.text == "post")) return 2;
    Fail(m.line, "the method must be \"GET\" or \"POST\"");
  }

  // getURL(url, window, method): GetURL when URL and window are texts in the source and no
  // variables are sent, else GetURL2.
  void EmitGetUrl(const Expr& call) {
    std::uint8_t method = Method(call, 3);
    const Expr& url = *call.kids[1];
    const Expr* window = call.kids.size() > 2 ? call.kids[2].get() : nullptr;
    if (method == 0 && IsText(url) && (!window || IsText(*window))) {
      Bytes payload;
      PutCString(payload, url.text);
      PutCString(payload, window ? window->text : std::string());
      FBuilder.Action(op::GetURL, payload);
      return;
    }
    EmitValue(url);
    if (window)
      EmitValue(*window);
    else
      FBuilder.PushString("");
    FBuilder.GetUrl2(method);
  }

  // loadMovie and loadVariables: GetURL2 to a target clip.
  template <std::uint8_t Flags>
  void EmitLoad(const Expr& call) {
    std::uint8_t method = Method(call, 3);
    EmitValue(*call.kids[1]);
    EmitValue(*call.kids[2]);
    FBuilder.GetUrl2(Flags | method);
  }

  // loadMovieNum and loadVariablesNum: GetURL2 with the target "_levelN", put together at run
  // time when the level is not a number in the source.
  template <std::uint8_t Flags>
  void EmitLoadNum(const Expr& call) {
    std::uint8_t method = Method(call, 3);
    EmitValue(*call.kids[1]);
    EmitLevel(*call.kids[2]);
    FBuilder.GetUrl2(Flags | method);
  }

  void EmitLevel(const Expr& level) {
    if (IsWholeNumber(level, 0, 0xFFFF)) {
      FBuilder.PushString("_level" + std::to_string(static_cast<int>(level.number)));
    } else {
      FBuilder.PushString("_level");
      EmitValue(level);
      FBuilder.Op(op::Add2);
    }
  }

  void EmitUnloadMovie(const Expr& call) {
    FBuilder.PushString("");
    EmitValue(*call.kids[1]);
    FBuilder.GetUrl2(0x40);
  }

  void EmitUnloadMovieNum(const Expr& call) {
    FBuilder.PushString("");
    EmitLevel(*call.kids[1]);
    FBuilder.GetUrl2(0);
  }

  // Clips made by a script live at depths from 16384 on, as the authoring tool places them.
  void EmitDuplicateMovieClip(const Expr& call) {
    EmitValue(*call.kids[1]);
    EmitValue(*call.kids[2]);
    const Expr& depth = *call.kids[3];
    if (depth.kind == Expr::Kind::Number) {
      FBuilder.PushNumber(depth.number + 16384);
    } else {
      EmitValue(depth);
      FBuilder.PushNumber(16384);
      FBuilder.Op(op::Add2);
    }
    FBuilder.Op(op::CloneSprite);
  }

  // startDrag(target, lock, left, top, right, bottom): the bounds (when given), whether there
  // are bounds, lock, then the target.
  void EmitStartDrag(const Expr& call) {
    size_t argc = call.kids.size() - 1;
    if (argc != 1 && argc != 2 && argc != 6)
      Fail(call.line, "startDrag() takes a target, lock, and left, top, right and bottom");
    if (argc == 6) {
      for (size_t i = 3; i <= 6; ++i) EmitValue(*call.kids[i]);
      FBuilder.PushNumber(1);
    } else {
      FBuilder.PushNumber(0);
    }
    if (argc >= 2)
      EmitValue(*call.kids[2]);
    else
      FBuilder.PushNumber(0);
    EmitValue(*call.kids[1]);
    FBuilder.Op(op::StartDrag);
  }

  // fscommand(command, arguments) is a GetURL of "FSCommand:command".
  void EmitFscommand(const Expr& call) {
    const Expr& command = *call.kids[1];
    const Expr* args = call.kids.size() > 2 ? call.kids[2].get() : nullptr;
    if (IsText(command) && (!args || IsText(*args))) {
      Bytes payload;
      PutCString(payload, "FSCommand:" + command.text);
      PutCString(payload, args ? args->text : std::string());
      FBuilder.Action(op::GetURL, payload);
      return;
    }
    FBuilder.PushString("FSCommand:");
    EmitValue(command);
    FBuilder.Op(op::Add2);
    if (args)
      EmitValue(*args);
    else
      FBuilder.PushString("");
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
        if (!EmitBuiltin(e, true)) EmitCall(e);
        break;
      case Expr::Kind::Sequence:
        for (size_t i = 0; i + 1 < e.kids.size(); ++i) EmitDiscarded(*e.kids[i]);
        EmitValue(*e.kids.back());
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

  // A call of a name that is neither defined in the file nor known, but looks like a known
  // global function mistyped, is most likely a mistake (it gives undefined at run time).
  void WarnOfTypo(const Expr& call) {
    const Expr& callee = *call.kids[0];
    if (callee.kind != Expr::Kind::Identifier || FImports.count(callee.name) || FDeclared.count(callee.name)) return;
    std::string known = ClosestGlobalFunction(callee.name);
    if (!known.empty())
      FDiagnostics.Warning(
          call.line,
          "'" + callee.name + "' is not defined in this file nor a global function; did you mean '" + known + "'?");
  }

  void EmitCall(const Expr& call) {
    const Expr& callee = *call.kids[0];
    WarnOfTypo(call);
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
    if (e.op == "delete") return EmitDelete(operand);
    EmitValue(operand);
    if (e.op == "!") {
      FBuilder.Op(op::Not);
    } else if (e.op == "+") {
      FBuilder.Op(op::ToNumber);
    } else if (e.op == "~") {
      // As the authoring tool writes it: x ^ 0xFFFFFFFF.
      FBuilder.PushNumber(4294967295.0);
      FBuilder.Op(op::BitXor);
    } else if (e.op == "void") {
      FBuilder.Op(op::Pop);
      FBuilder.PushUndefined();
    } else {
      FBuilder.Op(op::TypeOf);
    }
  }

  // delete o.k and delete o[k] remove a member (Delete); delete x a variable (Delete2).
  void EmitDelete(const Expr& target) {
    if (target.kind == Expr::Kind::Identifier) {
      FBuilder.PushString(target.name);
      FBuilder.Op(op::Delete2);
      return;
    }
    EmitValue(*target.kids[0]);
    if (target.kind == Expr::Kind::Member)
      FBuilder.PushString(target.name);
    else
      EmitValue(*target.kids[1]);
    FBuilder.Op(op::Delete);
  }

  // k in o: whether o has an enumerable member k, found among the names Enumerate2 gives (AVM1
  // has no action of its own for it). The key, as a string, waits in a register; the result
  // starts false in another and turns true on a match, while every name is popped.
  void EmitIn(const Expr& e) {
    EmitValue(*e.kids[0]);
    FBuilder.Op(op::ToString);
    EmitValue(*e.kids[1]);
    FBuilder.Op(op::StackSwap);
    FBuilder.StoreRegister(kKeyRegister);
    FBuilder.Op(op::Pop);
    FBuilder.Op(op::Enumerate2);
    FBuilder.PushBool(false);
    FBuilder.StoreRegister(kResultRegister);
    FBuilder.Op(op::Pop);
    auto next = FBuilder.NewLabel(), found = FBuilder.NewLabel(), end = FBuilder.NewLabel();
    FBuilder.Bind(next);
    FBuilder.Op(op::PushDuplicate);
    FBuilder.PushNull();
    FBuilder.Op(op::Equals2);  // players end the names with null or undefined
    FBuilder.Branch(op::If, end);
    FBuilder.PushRegister(kKeyRegister);
    FBuilder.Op(op::StrictEquals);
    FBuilder.Branch(op::If, found);
    FBuilder.Branch(op::Jump, next);
    FBuilder.Bind(found);
    FBuilder.PushBool(true);
    FBuilder.StoreRegister(kResultRegister);
    FBuilder.Op(op::Pop);
    FBuilder.Branch(op::Jump, next);
    FBuilder.Bind(end);
    FBuilder.Op(op::Pop);
    FBuilder.PushRegister(kResultRegister);
  }

  void EmitBinary(const Expr& e) {
    if (e.op == "&&" || e.op == "||") return EmitLogical(e);
    if (e.op == "in") return EmitIn(e);
    EmitValue(*e.kids[0]);
    EmitValue(*e.kids[1]);
    // AVM1 has no <=, >= or !=: they are the negation of >, < and ==.
    static const std::map<std::string, std::pair<std::uint8_t, bool>> ops = {
        {"+", {op::Add2, false}},          {"-", {op::Subtract, false}},
        {"*", {op::Multiply, false}},      {"/", {op::Divide, false}},
        {"%", {op::Modulo, false}},        {"==", {op::Equals2, false}},
        {"!=", {op::Equals2, true}},       {"===", {op::StrictEquals, false}},
        {"!==", {op::StrictEquals, true}}, {"<", {op::Less2, false}},
        {">", {op::Greater, false}},       {"<=", {op::Greater, true}},
        {">=", {op::Less2, true}},         {"&", {op::BitAnd, false}},
        {"|", {op::BitOr, false}},         {"^", {op::BitXor, false}},
        {"<<", {op::BitLShift, false}},    {">>", {op::BitRShift, false}},
        {">>>", {op::BitURShift, false}},  {"instanceof", {op::InstanceOf, false}}};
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
          {"+=", op::Add2},       {"-=", op::Subtract},   {"*=", op::Multiply},    {"/=", op::Divide},
          {"%=", op::Modulo},     {"&=", op::BitAnd},     {"|=", op::BitOr},       {"^=", op::BitXor},
          {"<<=", op::BitLShift}, {">>=", op::BitRShift}, {">>>=", op::BitURShift}};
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
  Diagnostics& FDiagnostics;
  ActionBuilder FBuilder;
  std::map<std::string, std::vector<std::string>> FImports;
  std::set<std::string> FDeclared;
  std::vector<Target> FTargets;
  std::vector<std::string> FPendingLabels;
  int FTries = 0;  // try, catch and finally blocks being translated
  int functionDepth_ = 0;
};

}  // namespace

Bytes GenerateActions(const Program& program, Diagnostics& diagnostics) {
  return Generator(program, diagnostics).Run(program);
}

}  // namespace gk::swf
