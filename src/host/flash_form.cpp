/*
 * Brings a secondary movie window up and takes it down again, keeping the host's list in step.
 * FormCreate makes the bridge, enters the list and loads the bridge movie; FormDestroy undoes
 * this.
 */
#include "host/flash_form.h"

#include <algorithm>

#include "host/bridge_movie.h"
#include "host/host.h"
#include "util/paths.h"

namespace gk {

TFlashForm::TFlashForm(Host& host, TForm* owner) : TMovieForm(host, owner, "TFlashForm") {
  SetUpSecondaryWindow("FlashForm");
  // The destructor does not run for an object whose constructor throws, so the cleanup is called
  // by hand.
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
  FHost.FlashForms().push_back(this);
  LoadBridgeMovie(*flash, FHost);
}

void TFlashForm::FormDestroy() {
  StopMovie();
  RemoveFromList(FHost.FlashForms(), this);
  FreeBridge();
}

void TFlashForm::FormClose(TCloseAction& action) { action = TCloseAction::caFree; }

void TFlashForm::WMReloadMovie(Message& message) {
  flash->SetMovie(ResolveMoviePath(message.LParamText));
  flash->GotoFrame(1);
  flash->Play();
}

void FreeAllFlashForms(Host& host) {
  // A reference, because each freed form removes itself from this very list in FormDestroy, which
  // ends the loop.
  std::vector<TFlashForm*>& forms = host.FlashForms();
  while (!forms.empty()) forms.front()->Free();
}

}  // namespace gk
