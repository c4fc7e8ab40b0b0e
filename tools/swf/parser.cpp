#include "parser.h"

#include <algorithm>
#include <set>

#include "errors.h"
#include "lexer.h"

namespace gk::swf {
namespace {

using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

// Words of ActionScript that this compiler does not translate; naming them gives a clearer
// message than a generic syntax error.
const std::set<std::string> kUnsupportedWords = {"class", "interface",  "extends",       "implements",
                                                 "with",  "tellTarget", "ifFrameLoaded", "onClipEvent"};

const std::set<std::string> kReserved = {"var",      "function", "if",    "else",   "while",     "for",        "return",
                                         "new",      "true",     "false", "null",   "undefined", "typeof",     "break",
                                         "continue", "import",   "do",    "switch", "case",      "default",    "try",
                                         "catch",    "finally",  "throw", "delete", "in",        "instanceof", "void"};

// How deep blocks, brackets, operators and member chains may nest. Parsing and code
// generation recurse once per level, so a bound keeps hostile sources off the stack's end;
// real scripts stay far below it.
constexpr int kMaxNesting = 200;

class Parser {
 public:
  Parser(std::vector<Token> tokens, Diagnostics& diagnostics)
      : FTokens(std::move(tokens)), FFile(diagnostics.file()), FDiagnostics(diagnostics) {}

  Program ParseProgram() {
    Program program;
    while (!AtEnd()) {
      if (IsWord("import")) {
        Recovering([&] { program.imports.push_back(ParseImport()); });
        continue;
      }
      ParseStatementInto(program.body);
    }
    return program;
  }

 private:
  // ---- token helpers ----
  const Token& Cur() const { return FTokens[FCurrent]; }
  // The token `n` places on, or the end of the file.
  const Token& Ahead(size_t n) const { return FTokens[std::min(FCurrent + n, FTokens.size() - 1)]; }
  bool AtEnd() const { return Cur().kind == TokenKind::End; }
  bool IsPunct(const char* p) const { return Cur().kind == TokenKind::Punct && Cur().text == p; }
  bool IsWord(const char* w) const { return Cur().kind == TokenKind::Identifier && Cur().text == w; }
  int Line() const { return Cur().line; }

  [[noreturn]] void Fail(const std::string& message) const { throw CompileError(FFile, Line(), message); }

  std::string Describe(const Token& t) const {
    switch (t.kind) {
      case TokenKind::End:
        return "end of file";
      case TokenKind::String:
        return "string \"" + t.text + "\"";
      default:
        return "'" + t.text + "'";
    }
  }

  bool Accept(const char* p) {
    if (!IsPunct(p)) return false;
    ++FCurrent;
    return true;
  }

  void Expect(const char* p) {
    if (!Accept(p)) Fail(std::string("expected '") + p + "' but found " + Describe(Cur()));
  }

  std::string ExpectName(const char* what) {
    if (Cur().kind != TokenKind::Identifier) Fail(std::string("expected ") + what + " but found " + Describe(Cur()));
    CheckSupported();
    if (kReserved.count(Cur().text)) Fail("'" + Cur().text + "' cannot be used as " + what);
    return FTokens[FCurrent++].text;
  }

  void CheckSupported() const {
    if (Cur().kind == TokenKind::Identifier && kUnsupportedWords.count(Cur().text))
      Fail("'" + Cur().text + "' is not supported by this compiler");
  }

  // Member names after '.' and object keys may be any word, even a keyword.
  std::string ExpectPropertyName() {
    if (Cur().kind == TokenKind::Identifier || Cur().kind == TokenKind::String) return FTokens[FCurrent++].text;
    Fail("expected a property name but found " + Describe(Cur()));
  }

  void EndStatement() {
    // Semicolons are expected; a missing one before '}' or end of file is tolerated like Flash does.
    if (Accept(";")) return;
    if (IsPunct("}") || AtEnd()) return;
    Fail("expected ';' but found " + Describe(Cur()));
  }

  // One level deeper for as long as it lives; fails past kMaxNesting.
  class Nested {
   public:
    explicit Nested(Parser& p, int levels = 1) : FParser(p), FLevels(levels) {
      if (FParser.FDepth + FLevels > kMaxNesting)
        FParser.Fail("nested more than " + std::to_string(kMaxNesting) + " levels deep");
      FParser.FDepth += FLevels;
    }
    ~Nested() { FParser.FDepth -= FLevels; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Parser& FParser;
    int FLevels;
  };

  template <class Node>
  static std::unique_ptr<Node> Make(typename Node::Kind kind, int line) {
    auto n = std::make_unique<Node>();
    n->kind = kind;
    n->line = line;
    return n;
  }

  // Runs `parse`; an error in it is recorded and the tokens up to the end of the statement
  // are skipped, so that the statements after it are still read and checked.
  template <class F>
  void Recovering(F parse) {
    size_t start = FCurrent;
    try {
      parse();
    } catch (const CompileError& e) {
      FDiagnostics.Add(e);
      SkipStatement(start);
    }
  }

  void ParseStatementInto(std::vector<StmtPtr>& body) {
    Recovering([&] { body.push_back(ParseStatement()); });
  }

  // Skips to just after the next ';' outside brackets, or after a block that closes there, or
  // up to a '}' that closes an enclosing block; always past at least one token, so that
  // parsing goes on.
  void SkipStatement(size_t start) {
    int depth = 0;
    while (!AtEnd()) {
      bool closesBlock = IsPunct("}") && depth > 0;
      if (IsPunct("{") || IsPunct("(") || IsPunct("[")) ++depth;
      if (IsPunct("}") || IsPunct(")") || IsPunct("]")) {
        if (depth == 0 && IsPunct("}")) break;
        if (depth > 0) --depth;
      }
      ++FCurrent;
      if (depth == 0 &&
          (closesBlock || (FTokens[FCurrent - 1].kind == TokenKind::Punct && FTokens[FCurrent - 1].text == ";")))
        return;
    }
    if (FCurrent == start && !AtEnd()) ++FCurrent;
  }

  // ---- statements ----
  std::pair<std::string, std::vector<std::string>> ParseImport() {
    ++FCurrent;
    std::vector<std::string> path{ExpectName("a package name")};
    while (Accept(".")) {
      if (Accept("*")) Fail("wildcard imports are not supported; import the class by name");
      path.push_back(ExpectPropertyName());
    }
    EndStatement();
    return {path.back(), path};
  }

  StmtPtr ParseStatement() {
    Nested level(*this);
    CheckSupported();
    int line = Line();
    if (Accept("{")) {
      auto s = Make<Stmt>(Stmt::Kind::Block, line);
      while (!Accept("}")) {
        if (AtEnd()) Fail("missing '}'");
        ParseStatementInto(s->body);
      }
      return s;
    }
    if (Accept(";")) return Make<Stmt>(Stmt::Kind::Block, line);
    if (IsWord("var")) {
      auto s = ParseVar();
      EndStatement();
      return s;
    }
    if (IsWord("function") && FTokens[FCurrent + 1].kind == TokenKind::Identifier) {
      auto s = Make<Stmt>(Stmt::Kind::Function, line);
      s->expr = ParseFunction();
      return s;
    }
    if (IsWord("if")) return ParseIf();
    if (IsWord("while")) {
      ++FCurrent;
      auto s = Make<Stmt>(Stmt::Kind::While, line);
      Expect("(");
      s->expr = ParseExpression();
      Expect(")");
      s->body.push_back(ParseStatement());
      return s;
    }
    if (IsWord("for")) return ParseFor();
    if (IsWord("return")) {
      ++FCurrent;
      auto s = Make<Stmt>(Stmt::Kind::Return, line);
      if (!IsPunct(";") && !IsPunct("}") && !AtEnd()) s->expr = ParseExpression();
      EndStatement();
      return s;
    }
    if (IsWord("break") || IsWord("continue")) {
      auto s = Make<Stmt>(IsWord("break") ? Stmt::Kind::Break : Stmt::Kind::Continue, line);
      ++FCurrent;
      if (Cur().kind == TokenKind::Identifier && Cur().line == line) s->names.push_back(ExpectName("a label"));
      EndStatement();
      return s;
    }
    if (IsWord("do")) return ParseDoWhile();
    if (IsWord("switch")) return ParseSwitch();
    if (IsWord("try")) return ParseTry();
    if (IsWord("throw")) {
      ++FCurrent;
      auto s = Make<Stmt>(Stmt::Kind::Throw, line);
      s->expr = ParseExpression();
      EndStatement();
      return s;
    }
    if (IsWord("catch") || IsWord("finally")) Fail("'" + Cur().text + "' without 'try'");
    if (IsWord("case") || IsWord("default")) Fail("'" + Cur().text + "' outside a switch");
    if (Cur().kind == TokenKind::Identifier && !kReserved.count(Cur().text) && Ahead(1).kind == TokenKind::Punct &&
        Ahead(1).text == ":") {
      auto s = Make<Stmt>(Stmt::Kind::Labeled, line);
      s->names.push_back(FTokens[FCurrent].text);
      FCurrent += 2;
      s->body.push_back(ParseStatement());
      return s;
    }
    if (IsWord("import")) Fail("'import' belongs at the top level of the file");
    if (IsWord("else")) Fail("'else' without 'if'");
    auto s = Make<Stmt>(Stmt::Kind::Expression, line);
    s->expr = ParseExpression();
    EndStatement();
    return s;
  }

  StmtPtr ParseVar() {
    auto s = Make<Stmt>(Stmt::Kind::Var, Line());
    ++FCurrent;
    do {
      s->names.push_back(ExpectName("a variable name"));
      if (Accept(":")) ParseTypeName();  // AS2 type annotations are accepted and ignored
      s->inits.push_back(Accept("=") ? ParseAssignment() : nullptr);
    } while (Accept(","));
    return s;
  }

  StmtPtr ParseIf() {
    auto s = Make<Stmt>(Stmt::Kind::If, Line());
    ++FCurrent;
    Expect("(");
    s->expr = ParseExpression();
    Expect(")");
    s->body.push_back(ParseStatement());
    if (IsWord("else")) {
      ++FCurrent;
      s->body.push_back(ParseStatement());
    }
    return s;
  }

  // A block: '{' statements '}'.
  StmtPtr ParseBlock(const char* what) {
    if (!IsPunct("{")) Fail(std::string("expected '{' after '") + what + "' but found " + Describe(Cur()));
    return ParseStatement();
  }

  StmtPtr ParseDoWhile() {
    auto s = Make<Stmt>(Stmt::Kind::DoWhile, Line());
    ++FCurrent;
    s->body.push_back(ParseStatement());
    if (!IsWord("while")) Fail("expected 'while' after the body of 'do' but found " + Describe(Cur()));
    ++FCurrent;
    Expect("(");
    s->expr = ParseExpression();
    Expect(")");
    EndStatement();
    return s;
  }

  StmtPtr ParseSwitch() {
    auto s = Make<Stmt>(Stmt::Kind::Switch, Line());
    ++FCurrent;
    Expect("(");
    s->expr = ParseExpression();
    Expect(")");
    Expect("{");
    bool hasDefault = false;
    while (!Accept("}")) {
      if (AtEnd()) Fail("missing '}' at the end of the switch");
      auto clause = Make<Stmt>(Stmt::Kind::Block, Line());
      if (IsWord("case")) {
        ++FCurrent;
        s->inits.push_back(ParseExpression());
      } else if (IsWord("default")) {
        if (hasDefault) Fail("a switch has one 'default'");
        hasDefault = true;
        ++FCurrent;
        s->inits.push_back(nullptr);
      } else {
        Fail("expected 'case' or 'default' but found " + Describe(Cur()));
      }
      Expect(":");
      while (!IsWord("case") && !IsWord("default") && !IsPunct("}") && !AtEnd()) ParseStatementInto(clause->body);
      s->body.push_back(std::move(clause));
    }
    return s;
  }

  StmtPtr ParseTry() {
    auto s = Make<Stmt>(Stmt::Kind::Try, Line());
    ++FCurrent;
    s->body.push_back(ParseBlock("try"));
    s->body.emplace_back();
    s->body.emplace_back();
    if (IsWord("catch")) {
      ++FCurrent;
      Expect("(");
      s->names.push_back(ExpectName("the name of the caught error"));
      if (Accept(":")) ParseTypeName();
      Expect(")");
      s->body[1] = ParseBlock("catch");
      if (IsWord("catch"))
        Fail("only one 'catch' per 'try' is supported; test the error's class with instanceof inside it");
    }
    if (IsWord("finally")) {
      ++FCurrent;
      s->body[2] = ParseBlock("finally");
    }
    if (!s->body[1] && !s->body[2]) throw CompileError(FFile, s->line, "'try' needs 'catch' or 'finally'");
    return s;
  }

  // A type annotation: a name, maybe qualified (a.b.C); ignored.
  void ParseTypeName() {
    ExpectName("a type name");
    while (Accept(".")) ExpectPropertyName();
  }

  // for (k in o) and for (var k in o): the variable is a name.
  bool IsForIn() const {
    size_t at = 0;
    if (Ahead(at).kind == TokenKind::Identifier && Ahead(at).text == "var") {
      ++at;
      if (Ahead(at).kind != TokenKind::Identifier) return false;
      ++at;
      if (Ahead(at).kind == TokenKind::Punct && Ahead(at).text == ":") at += 2;
    } else if (Ahead(at).kind == TokenKind::Identifier) {
      ++at;
    } else {
      return false;
    }
    return Ahead(at).kind == TokenKind::Identifier && Ahead(at).text == "in";
  }

  StmtPtr ParseForIn(int line) {
    auto s = Make<Stmt>(Stmt::Kind::ForIn, line);
    s->flag = IsWord("var");
    if (s->flag) ++FCurrent;
    s->names.push_back(ExpectName("a variable name"));
    if (Accept(":")) ParseTypeName();
    ++FCurrent;  // "in"
    s->expr = ParseExpression();
    Expect(")");
    s->body.push_back(ParseStatement());
    return s;
  }

  StmtPtr ParseFor() {
    auto s = Make<Stmt>(Stmt::Kind::For, Line());
    ++FCurrent;
    Expect("(");
    if (IsForIn()) return ParseForIn(s->line);
    if (!IsPunct(";")) {
      if (IsWord("var")) {
        s->init = ParseVar();
      } else {
        s->init = Make<Stmt>(Stmt::Kind::Expression, Line());
        s->init->expr = ParseExpression();
      }
    }
    if (IsWord("in") || (IsPunct(")") && s->init && s->init->expr && s->init->expr->kind == Expr::Kind::Binary &&
                         s->init->expr->op == "in"))
      Fail("the variable of 'for ... in' must be a name");
    Expect(";");
    if (!IsPunct(";")) s->expr = ParseExpression();
    Expect(";");
    if (!IsPunct(")")) s->step = ParseExpression();
    Expect(")");
    s->body.push_back(ParseStatement());
    return s;
  }

  ExprPtr ParseFunction() {
    auto f = Make<Expr>(Expr::Kind::Function, Line());
    ++FCurrent;  // "function"
    if (Cur().kind == TokenKind::Identifier) f->name = ExpectName("a function name");
    Expect("(");
    if (!IsPunct(")")) {
      do {
        f->names.push_back(ExpectName("a parameter name"));
        if (Accept(":")) ParseTypeName();
      } while (Accept(","));
    }
    Expect(")");
    if (Accept(":")) ParseTypeName();
    Expect("{");
    while (!Accept("}")) {
      if (AtEnd()) Fail("missing '}' at the end of the function");
      ParseStatementInto(f->body);
    }
    return f;
  }

  // ---- expressions, lowest precedence first ----
  ExprPtr ParseExpression() {
    int line = Line();
    auto e = ParseAssignment();
    if (!IsPunct(",")) return e;
    auto seq = Make<Expr>(Expr::Kind::Sequence, line);
    seq->kids.push_back(std::move(e));
    while (Accept(",")) seq->kids.push_back(ParseAssignment());
    return seq;
  }

  ExprPtr ParseAssignment() {
    int line = Line();
    auto target = ParseConditional();
    for (const char* op : {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="}) {
      if (!IsPunct(op)) continue;
      CheckAssignable(*target);
      ++FCurrent;
      auto a = Make<Expr>(Expr::Kind::Assign, line);
      a->op = op;
      a->kids.push_back(std::move(target));
      Nested level(*this);
      a->kids.push_back(ParseAssignment());
      return a;
    }
    return target;
  }

  void CheckAssignable(const Expr& e) const {
    if (e.kind != Expr::Kind::Identifier && e.kind != Expr::Kind::Member && e.kind != Expr::Kind::Index)
      Fail("cannot assign to this expression");
  }

  ExprPtr ParseConditional() {
    int line = Line();
    auto cond = ParseBinary(0);
    if (!Accept("?")) return cond;
    Nested level(*this);
    auto c = Make<Expr>(Expr::Kind::Conditional, line);
    c->kids.push_back(std::move(cond));
    c->kids.push_back(ParseAssignment());
    Expect(":");
    c->kids.push_back(ParseAssignment());
    return c;
  }

  // Binary operators by precedence level, loosest first.
  static const std::vector<std::vector<std::string>>& Levels() {
    static const std::vector<std::vector<std::string>> levels = {{"||"},
                                                                 {"&&"},
                                                                 {"|"},
                                                                 {"^"},
                                                                 {"&"},
                                                                 {"==", "!=", "===", "!=="},
                                                                 {"<", ">", "<=", ">=", "instanceof", "in"},
                                                                 {"<<", ">>", ">>>"},
                                                                 {"+", "-"},
                                                                 {"*", "/", "%"}};
    return levels;
  }

  // An operator token: punctuation, or one of the word operators.
  bool IsOperator(const std::string& op) const {
    if (Cur().text != op) return false;
    bool word = op == "instanceof" || op == "in";
    return Cur().kind == (word ? TokenKind::Identifier : TokenKind::Punct);
  }

  ExprPtr ParseBinary(size_t level) {
    if (level == Levels().size()) return ParseUnary();
    auto left = ParseBinary(level + 1);
    for (int chained = 0;; ++chained) {
      Nested deeper(*this, chained);  // a chain of operators nests its left operands
      const std::string* match = nullptr;
      for (const auto& op : Levels()[level]) {
        if (IsOperator(op)) match = &op;
      }
      if (!match) return left;
      int line = Line();
      ++FCurrent;
      auto b = Make<Expr>(Expr::Kind::Binary, line);
      b->op = *match;
      b->kids.push_back(std::move(left));
      b->kids.push_back(ParseBinary(level + 1));
      left = std::move(b);
    }
  }

  // The operand of a prefix operator, one level deeper.
  ExprPtr ParseOperand() {
    Nested level(*this);
    return ParseUnary();
  }

  ExprPtr ParseUnary() {
    int line = Line();
    for (const char* op : {"!", "-", "+", "~"}) {
      if (Accept(op)) {
        auto u = Make<Expr>(Expr::Kind::Unary, line);
        u->op = op;
        u->kids.push_back(ParseOperand());
        return u;
      }
    }
    for (const char* word : {"typeof", "void", "delete"}) {
      if (!IsWord(word)) continue;
      ++FCurrent;
      auto u = Make<Expr>(Expr::Kind::Unary, line);
      u->op = word;
      u->kids.push_back(ParseOperand());
      if (u->op == "delete" && u->kids[0]->kind != Expr::Kind::Identifier && u->kids[0]->kind != Expr::Kind::Member &&
          u->kids[0]->kind != Expr::Kind::Index)
        Fail("'delete' needs a variable or a member such as a.b or a[k]");
      return u;
    }
    for (const char* op : {"++", "--"}) {
      if (Accept(op)) {
        auto u = Make<Expr>(Expr::Kind::Update, line);
        u->op = op;
        u->kids.push_back(ParseOperand());
        CheckAssignable(*u->kids[0]);
        return u;
      }
    }
    return ParsePostfix();
  }

  void ParseArguments(Expr& call) {
    if (Accept(")")) return;
    do {
      call.kids.push_back(ParseAssignment());
    } while (Accept(","));
    Expect(")");
  }

  ExprPtr ParsePostfix() {
    int line = Line();
    ExprPtr e;
    if (IsWord("new")) {
      ++FCurrent;
      e = Make<Expr>(Expr::Kind::New, line);
      e->kids.push_back(ParseMemberChain(ParsePrimary(), /*allowCalls=*/false));
      if (Accept("(")) ParseArguments(*e);
    } else {
      e = ParsePrimary();
    }
    e = ParseMemberChain(std::move(e), /*allowCalls=*/true);
    for (const char* op : {"++", "--"}) {
      if (IsPunct(op)) {
        CheckAssignable(*e);
        auto u = Make<Expr>(Expr::Kind::Update, Line());
        ++FCurrent;
        u->op = op;
        u->name = "postfix";
        u->kids.push_back(std::move(e));
        return u;
      }
    }
    return e;
  }

  ExprPtr ParseMemberChain(ExprPtr e, bool allowCalls) {
    for (int chained = 1;; ++chained) {
      Nested deeper(*this, chained);  // each member, index or call wraps the chain so far
      int line = Line();
      if (Accept(".")) {
        auto m = Make<Expr>(Expr::Kind::Member, line);
        m->name = ExpectPropertyName();
        m->kids.push_back(std::move(e));
        e = std::move(m);
      } else if (Accept("[")) {
        auto m = Make<Expr>(Expr::Kind::Index, line);
        m->kids.push_back(std::move(e));
        m->kids.push_back(ParseExpression());
        Expect("]");
        e = std::move(m);
      } else if (allowCalls && Accept("(")) {
        auto c = Make<Expr>(Expr::Kind::Call, line);
        c->kids.push_back(std::move(e));
        ParseArguments(*c);
        e = std::move(c);
      } else {
        return e;
      }
    }
  }

  ExprPtr ParsePrimary() {
    CheckSupported();
    int line = Line();
    const Token& tok = Cur();
    if (tok.kind == TokenKind::Number) {
      auto e = Make<Expr>(Expr::Kind::Number, line);
      e->number = tok.number;
      ++FCurrent;
      return e;
    }
    if (tok.kind == TokenKind::String) {
      auto e = Make<Expr>(Expr::Kind::String, line);
      e->text = tok.text;
      ++FCurrent;
      return e;
    }
    Nested level(*this);  // brackets, object and function literals nest
    if (Accept("(")) {
      auto e = ParseExpression();
      Expect(")");
      return e;
    }
    if (Accept("{")) return ParseObjectLiteral(line);
    if (Accept("[")) {
      auto e = Make<Expr>(Expr::Kind::Array, line);
      if (!Accept("]")) {
        do {
          e->kids.push_back(ParseAssignment());
        } while (Accept(","));
        Expect("]");
      }
      return e;
    }
    if (tok.kind == TokenKind::Identifier) {
      if (tok.text == "function") return ParseFunction();
      if (tok.text == "true" || tok.text == "false") {
        auto e = Make<Expr>(Expr::Kind::Bool, line);
        e->flag = tok.text == "true";
        ++FCurrent;
        return e;
      }
      if (tok.text == "null") {
        ++FCurrent;
        return Make<Expr>(Expr::Kind::Null, line);
      }
      if (tok.text == "undefined") {
        ++FCurrent;
        return Make<Expr>(Expr::Kind::Undefined, line);
      }
      auto e = Make<Expr>(Expr::Kind::Identifier, line);
      e->name = ExpectName("an expression");
      return e;
    }
    Fail("expected an expression but found " + Describe(tok));
  }

  ExprPtr ParseObjectLiteral(int line) {
    auto e = Make<Expr>(Expr::Kind::Object, line);
    if (Accept("}")) return e;
    do {
      if (IsPunct("}")) break;  // trailing comma
      e->names.push_back(ExpectPropertyName());
      Expect(":");
      e->kids.push_back(ParseAssignment());
    } while (Accept(","));
    Expect("}");
    return e;
  }

  std::vector<Token> FTokens;
  const std::string& FFile;
  Diagnostics& FDiagnostics;
  size_t FCurrent = 0;
  int FDepth = 0;
};

}  // namespace

Program Parse(const std::string& source, Diagnostics& diagnostics) {
  return Parser(Tokenize(source, diagnostics), diagnostics).ParseProgram();
}

}  // namespace gk::swf
