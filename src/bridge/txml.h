#pragma once
// The bridge of one movie window: it parses each of the movie's requests into a value, runs the
// handler of the command table's row the request names, gives back the handler's reply, and
// calls back into the movie.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command.h"
#include "seam/lifetime.h"
#include "seam/player_control.h"
#include "seam/thread.h"

namespace gk {

class TXML {
 public:
  // `commands` is the table the bridge serves; it outlives the bridge.
  TXML(TTransparentFlashPlayerControl* flash, std::span<const Command> commands);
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

  // Event firers: each calls the movie function its listener names, if any.
  void FireStartDrag();
  void FireEndDrag();
  void FireLClick();
  void FireRClick();
  void FireTrayIconLClick();
  void FireTrayIconRClick();
  void FireTrayIconDbLClick();
  void FireTrayIconDbRClick();

  // ---- Fields ----
  // The bridge's running downloads (download manager threads), in order of creation. Changed
  // only on the GUI thread; each leaves (and is joined) through a call queued when it has ended.
  std::vector<std::unique_ptr<TThread>> FDownManagers;
  TTransparentFlashPlayerControl* FFlash;
  bool FDragEnabled = false;
  std::string FOnStartDrag;
  std::string FOnEndDrag;
  std::string FOnTrayIconLClick;
  std::string FOnTrayIconRClick;
  std::string FOnTrayIconDbLClick;
  std::string FOnTrayIconDbRClick;
  std::string FOnLClick;
  std::string FOnRClick;

 private:
  void Fire(const std::string& listener);
  void DownloadEnded(const TThread* download);

  CommandIndex FCommands;
  Lifetime FLifetime;
};

}  // namespace gk
