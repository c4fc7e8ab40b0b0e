/*
 * Feeds the bridge movie resource to a player control as bytes.
 */
#include "host/bridge_movie.h"

#include "host/host.h"

namespace gk {

void LoadBridgeMovie(TTransparentFlashPlayerControl& flash, const Host& host) {
  flash.LoadMovieFromStream(host.FindResource("SWF", "GLIMMERKIT1"));
}

}  // namespace gk
