#include "host/flash_form.h"

#include <algorithm>

#include "host/bridge_movie.h"
#include "host/host.h"
#include "util/paths.h"

namespace gk {

TFlashForm::TFlashForm(TForm* owner) : TMovieForm(owner, "TFlashForm") {
  SetUpSecondaryWindow("FlashForm");
  try {
    FormCreate();
  } catch (...) {
    // A window that failed to come up must not stay in the list.
    FormDestroy();
    throw;
  }
}

TFlashForm::~TFlashForm() { FormDestroy(); }

void TFlashForm::FormCreate() {
  MakeBridge();
  CurrentHost().FlashForms().push_back(this);
  LoadBridgeMovie(*flash);
}

void TFlashForm::FormDestroy() {
  StopMovie();
  RemoveFromList(CurrentHost().FlashForms(), this);
  FreeBridge();
}

void TFlashForm::FormClose(TCloseAction& action) { action = TCloseAction::caFree; }

void TFlashForm::WMReloadMovie(Message& message) {
  flash->SetMovie(ResolveMoviePath(message.LParamText));
  flash->GotoFrame(1);
  flash->Play();
}

void FreeAllFlashForms() {
  std::vector<TFlashForm*>& forms = CurrentHost().FlashForms();
  while (!forms.empty()) forms.front()->Free();
}

}  // namespace gk
