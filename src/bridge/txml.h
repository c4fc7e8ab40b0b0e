#pragma once
// The bridge of one movie window: it parses each of the movie's requests into a value, runs the
// handler of the command table's row the request names, gives back the handler's reply, and
// calls back into the movie.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bridge/command.h"
#include "seam/player_control.h"
#include "seam/thread.h"

namespace gk {

class TXML {
 public:
  // `commands` is the table the bridge serves; it outlives the bridge.
  TXML(TTransparentFlashPlayerControl* flash, std::span<const Command> commands);
  // Stops the bridge's downloads and waits, with the GUI loop running, until they have gone and
  // their threads have ended.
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
  // only on the GUI thread; each removes itself when it ends.
  std::vector<TThread*> FDownManagers;
  // The thread of the manager that left FDownManagers last, finishing its last steps: joined
  // when the next one leaves, and by the destructor, so that no download thread outlives its bridge.
  std::thread FEndedDownload;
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

  CommandIndex FCommands;
};

}  // namespace gk
