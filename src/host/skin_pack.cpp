#include "host/skin_pack.h"

namespace gk {
namespace {
SkinPack& Pack() {
  static SkinPack pack;
  return pack;
}
}  // namespace

void SetSkinPack(SkinPack pack) { Pack() = std::move(pack); }
const SkinPack& CurrentSkinPack() { return Pack(); }

}  // namespace gk
