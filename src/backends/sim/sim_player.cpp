#include "backends/sim/sim_player.h"

#include <pugixml.hpp>

namespace gk::sim {

SimPlayer& SimPlayer::Of(TTransparentFlashPlayerControl& control) {
  auto* player = dynamic_cast<SimPlayer*>(&control.Backend());
  if (!player) throw std::logic_error("this control does not play on the simulated desktop");
  return *player;
}

std::optional<std::string> SimPlayer::Deliver(const std::string& request) {
  return FControl->DeliverFlashCall(request);
}

void SimPlayer::Register(const std::string& name, MovieFunction fn) { FFunctions[name] = std::move(fn); }

void SimPlayer::Register(const std::string& name) {
  Register(name, [](const std::string&) { return std::string("<undefined/>"); });
}

void SimPlayer::Unregister(const std::string& name) { FFunctions.erase(name); }

void SimPlayer::LoadMovieBytes(std::span<const std::uint8_t> swf) {
  FLastStream.assign(swf.begin(), swf.end());
  FLoads.push_back("stream:" + std::to_string(swf.size()));
  FFrame = 0;
}

void SimPlayer::LoadMoviePath(const std::string& path) {
  FLoads.push_back(path);
  FFrame = 0;
}

void SimPlayer::Play() {
  FPlaying = true;
  Operated("Play");
}

void SimPlayer::Stop() {
  FPlaying = false;
  Operated("Stop");
}

void SimPlayer::Rewind() {
  FFrame = 0;
  Operated("Rewind");
}

void SimPlayer::GotoFrame(int frame) {
  FFrame = frame;
  Operated("GotoFrame " + std::to_string(frame));
}

void SimPlayer::Refresh() { Operated("Refresh"); }

void SimPlayer::Operated(std::string operation) {
  FOperations.push_back(std::move(operation));
  if (FObserver && *FObserver) (*FObserver)(*this, FOperations.back());
}

std::string SimPlayer::CallFunction(const std::string& request) {
  FCallbacks.push_back(request);
  std::string name = CalledName(request);
  auto it = FFunctions.find(name);
  if (it == FFunctions.end()) throw PlayerError("the movie has no function named \"" + name + "\"");
  // Copy first: the function may register or unregister functions while it runs.
  MovieFunction fn = it->second;
  return fn(request);
}

std::string CalledName(const std::string& request) {
  pugi::xml_document doc;
  if (!doc.load_buffer(request.data(), request.size())) throw PlayerError("malformed callback request: " + request);
  return doc.document_element().attribute("name").value();
}

}  // namespace gk::sim
