#pragma once
// The pack reader's part in loading the skin: an executable that carries a pack plays the skin
// from it; otherwise the main window plays "skin.swf" beside the executable.
#include <functional>

#include "platform/player_control.h"

namespace gk {

struct SkinPack {
  std::function<bool()> HasPack;                                      // FlashLoader.FHasPack
  std::function<void(TTransparentFlashPlayerControl&)> LoadMainMovie;  // FlashLoader.LoadMainMovie
};

// Set at start-up by the pack reader; without one there is no pack.
void SetSkinPack(SkinPack pack);
const SkinPack& CurrentSkinPack();

}  // namespace gk
