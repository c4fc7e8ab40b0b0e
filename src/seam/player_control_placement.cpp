// The player control's place in its form: bounds, visibility and alignment. Every change is
// reported to the form, which applies its auto-size or the alignment at once.
#include <algorithm>

#include "forms/form.h"
#include "seam/player_control.h"

namespace gk {

void TTransparentFlashPlayerControl::SetParent(TForm* form) {
  if (FParent == form) return;
  if (FParent) FParent->RemoveControl(*this);
  FParent = form;
  FLifetime.SetParent(FParent ? &FParent->Life() : nullptr);
  if (FParent) FParent->InsertControl(*this);
}

void TTransparentFlashPlayerControl::SetBounds(int left, int top, int width, int height) {
  // Kept where edges can be summed without overflow, as window bounds are.
  FLeft = std::clamp(left, -kCoordinateLimit, kCoordinateLimit);
  FTop = std::clamp(top, -kCoordinateLimit, kCoordinateLimit);
  FWidth = std::clamp(width, -kCoordinateLimit, kCoordinateLimit);
  FHeight = std::clamp(height, -kCoordinateLimit, kCoordinateLimit);
  if (FParent) FParent->ControlChanged(*this);
}

void TTransparentFlashPlayerControl::SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }

void TTransparentFlashPlayerControl::SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }

void TTransparentFlashPlayerControl::SetVisible(bool visible) {
  FVisible = visible;
  if (FParent) FParent->ControlChanged(*this);
}

void TTransparentFlashPlayerControl::SetAlignClient(bool align) {
  FAlignClient = align;
  if (FParent) FParent->ControlChanged(*this);
}

}  // namespace gk
