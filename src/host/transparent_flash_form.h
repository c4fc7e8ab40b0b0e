#pragma once
// The bare secondary movie window: a pop-up without border or caption, whatever its border
// setting says, that the creation commands make transparent. Each open one is in
// the host's TransparentFlashForms, in order of creation.
#include <memory>
#include <vector>

#include "host/movie_form.h"

namespace gk {

class TTransparentFlashForm : public TMovieForm {
 public:
  TTransparentFlashForm(Host& host, TForm* owner);
  ~TTransparentFlashForm() override;

 protected:
  void CreateParams(gk::CreateParams& params) override;
  void FormClose(TCloseAction& action) override;
  // Plays the new movie in a new player control with the control's defaults: its mouse events
  // reach no handler. The bridge is re-bound to the new control and keeps its listeners and
  // downloads.
  void WMReloadMovie(Message& message) override;

 private:
  void FormCreate();
  void FormDestroy();
};

// Frees the host's windows of this class, always the first, until there are none.
void FreeAllTransparentFlashForms(Host& host);

}  // namespace gk
