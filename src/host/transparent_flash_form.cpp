#include "host/transparent_flash_form.h"

#include <algorithm>

#include "host/bridge_movie.h"
#include "host/host.h"
#include "util/paths.h"

namespace gk {

TTransparentFlashForm::TTransparentFlashForm(Host& host, TForm* owner)
    : TMovieForm(host, owner, "TTransparentFlashForm") {
  SetUpSecondaryWindow("TransparentFlashForm");
  try {
    FormCreate();
  } catch (...) {
    FormDestroy();
    throw;
  }
}

TTransparentFlashForm::~TTransparentFlashForm() { FormDestroy(); }

// Every native window of this form is a bare pop-up, so no border or caption ever shows.
void TTransparentFlashForm::CreateParams(gk::CreateParams& params) {
  TMovieForm::CreateParams(params);
  params.Style = WS_POPUP;
}

void TTransparentFlashForm::FormCreate() {
  MakeBridge();
  FHost.TransparentFlashForms().push_back(this);
  LoadBridgeMovie(*flash, FHost);
}

void TTransparentFlashForm::FormDestroy() {
  StopMovie();
  RemoveFromList(FHost.TransparentFlashForms(), this);
  FreeBridge();
}

void TTransparentFlashForm::FormClose(TCloseAction& action) { action = TCloseAction::caFree; }

void TTransparentFlashForm::WMReloadMovie(Message& message) {
  flash->Stop();
  // The old control leaves the form now. Inside a call of its movie (a nested loop ran this
  // reload) it goes once no call of the form is running; otherwise at once.
  flash->SetParent(nullptr);
  std::shared_ptr<TTransparentFlashPlayerControl> old = std::move(flash);
  if (old->InCall()) Life().EndLater([old] {});
  old.reset();
  flash = NewPlayer();
  flash->SetAlignClient(true);
  if (FBridge) FBridge->FFlash = flash.get();
  flash->SetMovie(ResolveMoviePath(message.LParamText));
  flash->Play();
  flash->GotoFrame(1);
}

void FreeAllTransparentFlashForms(Host& host) {
  std::vector<TTransparentFlashForm*>& forms = host.TransparentFlashForms();
  while (!forms.empty()) forms.front()->Free();
}

}  // namespace gk
