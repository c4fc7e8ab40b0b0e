#pragma once
// The bridge of one movie window: it parses each of the movie's requests into a value, runs the
// handler of the command table's row the request names, gives back the handler's reply, and
// calls back into the movie.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command.h"
#include "bridge/listeners.h"
#include "forms/player_control.h"
#include "seam/lifetime.h"
#include "seam/thread.h"

namespace gk {

class TXML {
 public:
  // `services` names the host the bridge serves, its platform and its table of commands; the
  // bridge hands the first two to each handler, with itself, as the handler's CommandContext.
  TXML(TTransparentFlashPlayerControl* flash, const BridgeServices& services);
  // Stops the bridge's downloads and runs the GUI loop (their reports may still be queued) until
  // their threads have ended; then joins and frees them.
  virtual ~TXML();
  TXML(const TXML&) = delete;
  TXML& operator=(const TXML&) = delete;

  // One call of the movie: the request text of the player's flash-call event; gives back the
  // reply. Throws when the text is malformed or the handler fails. A request naming no command,
  // or with an argument count its command does not take, does nothing and has no reply.
  std::optional<std::string> HandleCall(const std::string& request);
  std::optional<std::string> ProcessRequest(const std::string& request);

  // Builds a callback request naming a movie function, with argument elements already encoded
  // (see EncodeString, EncodeNumber), and runs it in the movie. Throws when the movie has no such function.
  void SendCallback(std::string_view function, std::string_view arguments = {});

  // Keeps a download thread and starts it. It stays in FDownManagers until its body has ended.
  void StartDownload(std::unique_ptr<TThread> download);

  // ---- Listeners: one movie function per event, none after the bridge is made ----
  // The movie function that `event` calls from now on; an empty name switches the event off.
  void Listen(ListenerEvent event, std::string function);
  // The event calls nothing from now on.
  void StopListening(ListenerEvent event);
  // The movie function `event` calls; empty: none.
  const std::string& Listener(ListenerEvent event) const;
  // Calls the movie function `event` names, if any (with no arguments). Throws what the player
  // reports when the movie has no such function.
  void Fire(ListenerEvent event);

  // ---- Fields ----
  // The bridge's running downloads (download manager threads), in order of creation. Changed
  // only on the GUI thread; each leaves (and is joined) through a call queued when it has ended.
  std::vector<std::unique_ptr<TThread>> FDownManagers;
  TTransparentFlashPlayerControl* FFlash;
  bool FDragEnabled = false;

 private:
  void DownloadEnded(const TThread* download);

  Host& FHost;
  Platform& FPlatform;
  CommandIndex FCommands;
  // The movie function of each event, indexed by ListenerEvent.
  std::array<std::string, kListenerEventCount> FListeners;
  Lifetime FLifetime;
};

}  // namespace gk
