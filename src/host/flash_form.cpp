#include "host/flash_form.h"

#include <algorithm>

#include "host/bridge_movie.h"
#include "platform/paths.h"

namespace gk {

std::vector<TFlashForm*> FlashForms;

TFlashForm::TFlashForm(TForm* owner) : TMovieForm(owner, "TFlashForm") {
  SetBounds(192, 107, 696, 480);
  SetCaption("FlashForm");
  flash = NewPlayer();
  flash->SetBounds(0, 0, 688, 446);
  flash->SetAlignClient(true);
  ConnectMouse();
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
  FlashForms.push_back(this);
  LoadBridgeMovie(*flash);
}

void TFlashForm::FormDestroy() {
  flash->Stop();
  flash->StopPlay();
  flash->SetMovie("");
  auto it = std::find(FlashForms.begin(), FlashForms.end(), this);
  if (it != FlashForms.end()) FlashForms.erase(it);
  FreeBridge();
}

void TFlashForm::FormClose(TCloseAction& action) { action = TCloseAction::caFree; }

void TFlashForm::WMReloadMovie(Message& message) {
  flash->SetMovie(ResolveMoviePath(message.LParamText));
  flash->GotoFrame(1);
  flash->Play();
}

void FreeAllFlashForms() {
  while (!FlashForms.empty()) FlashForms.front()->Free();
}

}  // namespace gk
