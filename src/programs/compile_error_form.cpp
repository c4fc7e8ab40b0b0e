#include "programs/compile_error_form.h"

#include <exception>
#include <string_view>

#include "seam/platform.h"
#include "swf/compiler.h"

namespace gk::program {
namespace {

constexpr int kLeft = 8, kTop = 8, kWidth = 640, kHeight = 56;

// The line as an ActionScript string literal: quotes and backslashes escaped, control
// characters (a tab in the source line) as spaces.
std::string Quoted(const std::string& line) {
  std::string quoted = "\"";
  for (char c : line) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return quoted + "\"";
}

// The error movie's source: WIDTH, HEIGHT, FIELD_WIDTH, FIELD_HEIGHT and LINE are filled in.
constexpr std::string_view kErrorMovie = R"(//#swf version=8 width=WIDTH height=HEIGHT background=#FFF1C4
_root.createTextField("message", 1, 6, 4, FIELD_WIDTH, FIELD_HEIGHT);
var field = _root["message"];
var format = new TextFormat();
format.font = "_sans";
format.size = 13;
format.color = 0x701208;
field.setNewTextFormat(format);
field.wordWrap = true;
field.multiline = true;
field.selectable = false;
field.text = LINE;
)";

void Fill(std::string& text, std::string_view name, const std::string& value) {
  text.replace(text.find(name), name.size(), value);
}

}  // namespace

std::vector<std::uint8_t> ErrorMovie(const std::string& line, int width, int height) {
  std::string source(kErrorMovie);
  Fill(source, "FIELD_WIDTH", std::to_string(width - 12));
  Fill(source, "FIELD_HEIGHT", std::to_string(height - 8));
  Fill(source, "WIDTH", std::to_string(width));
  Fill(source, "HEIGHT", std::to_string(height));
  Fill(source, "LINE", Quoted(line));
  return gk::swf::CompileMovie(source, "compile error window");
}

TCompileErrorForm::TCompileErrorForm() : TForm(nullptr, "TCompileErrorForm") {
  SetBorderStyle(TBorderStyle::bsSizeable);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetBounds(kLeft, kTop, kWidth, kHeight);
  SetClientWidth(kWidth);
  SetClientHeight(kHeight);
  FFlash = std::make_unique<TTransparentFlashPlayerControl>(CurrentPlatform().CreatePlayer());
  FFlash->SetParent(this);
  FFlash->SetBounds(0, 0, kWidth, kHeight);
  FFlash->SetAlignClient(true);
}

TCompileErrorForm::~TCompileErrorForm() {
  // The control leaves the form before the form's window goes.
  FFlash.reset();
}

void TCompileErrorForm::ShowError(const std::string& line) {
  SetCaption("Glimmerkit: " + line);
  Show();
  try {
    FFlash->LoadMovieFromStream(ErrorMovie(line, kWidth, kHeight));
    FFlash->Play();
  } catch (const std::exception&) {
    // The title still says it.
  }
}

}  // namespace gk::program
