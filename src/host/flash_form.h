#pragma once
// The ordinary secondary movie window: a border, a caption, its player control filling the
// client area. Each open one is in the host's FlashForms, in order of creation.
#include <vector>

#include "host/movie_form.h"

namespace gk {

class TFlashForm : public TMovieForm {
 public:
  TFlashForm(Host& host, TForm* owner);
  ~TFlashForm() override;

 protected:
  void FormClose(TCloseAction& action) override;
  void WMReloadMovie(Message& message) override;

 private:
  void FormCreate();
  void FormDestroy();
};

// Frees the host's windows of this class, always the first, until there are none.
void FreeAllFlashForms(Host& host);

}  // namespace gk
