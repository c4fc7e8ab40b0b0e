#include "host/bridge_movie.h"

#include "host/host.h"

namespace gk {

void LoadBridgeMovie(TTransparentFlashPlayerControl& flash) {
  flash.LoadMovieFromStream(CurrentHost().FindResource("SWF", "GLIMMERKIT1"));
}

}  // namespace gk
