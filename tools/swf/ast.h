#pragma once
// Syntax tree of the ActionScript 2 subset. Two node types, expressions and statements, each
// tagged with its kind, keep the parser and the code generator small; every node carries its
// source line for messages.

#include <memory>
#include <string>
#include <vector>

namespace gk::swf {

struct Stmt;

struct Expr {
  enum class Kind {
    Number,
    String,
    Bool,
    Null,
    Undefined,
    Identifier,   // name
    Member,       // a.name: kids[0], name
    Index,        // a[b]: kids[0], kids[1]
    Call,         // kids[0](kids[1..])
    New,          // new kids[0](kids[1..])
    Unary,        // op kids[0]: "!", "-", "+", "~", "typeof", "void", "delete"
    Binary,       // kids[0] op kids[1]: arithmetic, bit, comparison, "&&", "||", "instanceof", "in"
    Sequence,     // kids[0], kids[1], ...: the comma operator, the last kid's value
    Conditional,  // kids[0] ? kids[1] : kids[2]
    Assign,       // kids[0] op kids[1], op is "=" or a compound "+=" ...
    Update,       // "++" / "--" applied to kids[0]; name is "postfix" for x++
    Function,     // function name?(params) { body }
    Object,       // { names[i]: kids[i] }
    Array,        // [ kids... ]
  };
  Kind kind;
  int line = 0;
  std::string op;    // operator text
  std::string name;  // identifier, member name or function name
  double number = 0;
  std::string text;   // string literal value
  bool flag = false;  // boolean literal value
  std::vector<std::unique_ptr<Expr>> kids;
  std::vector<std::string> names;           // object keys or function parameters
  std::vector<std::unique_ptr<Stmt>> body;  // function body
};

struct Stmt {
  enum class Kind {
    Expression,  // expr
    Var,         // var names[i] = inits[i] (null when absent)
    Function,    // function declaration: expr is the Function node
    If,          // if (expr) body[0] else body[1]?
    While,       // while (expr) body[0]
    For,         // for (init; expr; step) body[0]
    Return,      // return expr?
    Block,       // { body... }
    Break,       // break names[0]? (a label)
    Continue,    // continue names[0]?
    DoWhile,     // do body[0] while (expr)
    ForIn,       // for (var? names[0] in expr) body[0]; flag: declared with var
    Switch,      // switch (expr) { case inits[i]: body[i] } (inits[i] null for default)
    Try,         // try body[0] catch (names[0]) body[1] finally body[2] (null when absent)
    Throw,       // throw expr
    Labeled,     // names[0]: body[0]
  };
  Kind kind;
  int line = 0;
  std::unique_ptr<Expr> expr;
  std::vector<std::string> names;
  std::vector<std::unique_ptr<Expr>> inits;
  std::vector<std::unique_ptr<Stmt>> body;
  std::unique_ptr<Stmt> init;  // for loop initialiser
  std::unique_ptr<Expr> step;  // for loop step
  bool flag = false;
};

// A parsed source file: the frame script and the names brought in by "import a.b.C;".
struct Program {
  std::vector<std::unique_ptr<Stmt>> body;
  std::vector<std::pair<std::string, std::vector<std::string>>> imports;  // C -> {a, b, C}
};

}  // namespace gk::swf
