#include "host/bridge_movie.h"

#include <stdexcept>
#include <string>

namespace gk {
namespace {

std::span<const std::uint8_t> NoResources(std::string_view type, std::string_view name) {
  throw std::runtime_error("the executable has no resource " + std::string(type) + " " + std::string(name));
}

ResourceFinder& Finder() {
  static ResourceFinder finder = NoResources;
  return finder;
}

}  // namespace

void SetResourceFinder(ResourceFinder finder) { Finder() = finder ? std::move(finder) : NoResources; }

void LoadBridgeMovie(TTransparentFlashPlayerControl& flash) {
  std::span<const std::uint8_t> movie = Finder()("SWF", "GLIMMERKIT1");
  flash.LoadMovieFromStream(movie);
}

}  // namespace gk
