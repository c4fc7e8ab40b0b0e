#pragma once
// The ordinary secondary movie window: a border, a caption, its player control filling the
// client area. Each open one is in FlashForms, in order of creation.
#include <vector>

#include "host/movie_form.h"

namespace gk {

class TFlashForm : public TMovieForm {
 public:
  explicit TFlashForm(TForm* owner);
  ~TFlashForm() override;

 protected:
  void FormClose(TCloseAction& action) override;
  void WMReloadMovie(Message& message) override;

 private:
  void FormCreate();
  void FormDestroy();
};

extern std::vector<TFlashForm*> FlashForms;

// Frees the windows of the list, always the first, until it is empty.
void FreeAllFlashForms();

}  // namespace gk
