#pragma once
// The primary display's size and its work area (the part the taskbar and docked bars leave).
#include "seam/window_system.h"

namespace gk {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

class SystemMetrics {
 public:
  virtual ~SystemMetrics() = default;
  virtual int GetSystemMetrics(int index) = 0;
  virtual Rect GetWorkArea() = 0;  // SystemParametersInfo(SPI_GETWORKAREA)
};

}  // namespace gk
