#pragma once
// A scripted Flash player for the simulated desktop. A test (or the console) plays the movie's
// part: it delivers request texts as if the movie had called out, registers the functions the
// movie would offer with addCallback, and reads back every callback and movie operation.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/player_control.h"

namespace gk::sim {

class SimPlayer : public PlayerBackend {
 public:
  using MovieFunction = std::function<std::string(const std::string& request)>;
  // Told of each play operation as it happens ("Play", "Stop", "Rewind", "GotoFrame N", "Refresh").
  using OperationObserver = std::function<void(const SimPlayer& player, const std::string& operation)>;

  // observer, when given, must outlive the player (the platform keeps it).
  explicit SimPlayer(const OperationObserver* observer = nullptr) : FObserver(observer) {}

  // The SimPlayer behind a control made on the simulated desktop.
  static SimPlayer& Of(TTransparentFlashPlayerControl& control);

  // The movie calls out: the request goes through the control's flash-call event; gives back
  // the reply, or nothing when the host set none.
  std::optional<std::string> Deliver(const std::string& request);

  // The movie registers a function the host can call; fn gets the callback request text and
  // gives back the response text.
  void Register(const std::string& name, MovieFunction fn);
  void Register(const std::string& name);  // a function that answers "<undefined/>"
  void Unregister(const std::string& name);

  // Every callback request the host sent, in order (also those that failed for want of a function).
  const std::vector<std::string>& Callbacks() const { return FCallbacks; }
  void ClearCallbacks() { FCallbacks.clear(); }

  // What was loaded, in order: "stream:<n bytes>" or the movie path; and the play operations.
  const std::vector<std::string>& Loads() const { return FLoads; }
  const std::vector<std::string>& Operations() const { return FOperations; }
  std::vector<std::uint8_t> LastStream() const { return FLastStream; }
  bool Transparent() const { return FTransparent; }
  // The playback as the operations left it: a loaded movie starts at frame 0, stopped until Play.
  bool Playing() const { return FPlaying; }
  int Frame() const { return FFrame; }

  TTransparentFlashPlayerControl* Control() const { return FControl; }

  // PlayerBackend
  void Attach(TTransparentFlashPlayerControl& control) override { FControl = &control; }
  void LoadMovieBytes(std::span<const std::uint8_t> swf) override;
  void LoadMoviePath(const std::string& path) override;
  void Play() override;
  void Stop() override;
  void Rewind() override;
  void GotoFrame(int frame) override;
  void Refresh() override;
  std::string CallFunction(const std::string& request) override;
  void SetTransparent(bool transparent) override { FTransparent = transparent; }

 private:
  TTransparentFlashPlayerControl* FControl = nullptr;
  std::map<std::string, MovieFunction> FFunctions;
  std::vector<std::string> FCallbacks;
  std::vector<std::string> FLoads;
  std::vector<std::string> FOperations;
  std::vector<std::uint8_t> FLastStream;
  bool FTransparent = false;
  bool FPlaying = false;
  int FFrame = 0;
  const OperationObserver* FObserver;

  void Operated(std::string operation);
};

// The function name of a callback request (<invoke name="...">), unescaped.
std::string CalledName(const std::string& request);

}  // namespace gk::sim
