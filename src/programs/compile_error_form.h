#pragma once
// Where a skin author sees that a saved source did not compile: a small window on top of the
// others, titled with the first error line and showing it, until the next save compiles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/form.h"

namespace gk::program {

class TCompileErrorForm : public TForm {
 public:
  TCompileErrorForm();
  ~TCompileErrorForm() override;

  // Shows the window with this error line (the first line of the compiler's text).
  void ShowError(const std::string& line);

 private:
  std::unique_ptr<TTransparentFlashPlayerControl> FFlash;
};

// The movie that shows the line: the text in the desktop's sans-serif font on a pale ground.
std::vector<std::uint8_t> ErrorMovie(const std::string& line, int width, int height);

}  // namespace gk::program
