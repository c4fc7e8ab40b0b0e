// The firers: the window and tray handlers call the movie function the movie named for an event
// (through the listener commands).
#include "bridge/txml.h"

namespace gk {

void TXML::Fire(const std::string& listener) {
  // Copied: the movie function may change the listener while it runs.
  if (!listener.empty()) SendCallback(std::string(listener));
}

void TXML::FireStartDrag() { Fire(FOnStartDrag); }
void TXML::FireEndDrag() { Fire(FOnEndDrag); }
void TXML::FireLClick() { Fire(FOnLClick); }
void TXML::FireRClick() { Fire(FOnRClick); }
void TXML::FireTrayIconLClick() { Fire(FOnTrayIconLClick); }
void TXML::FireTrayIconRClick() { Fire(FOnTrayIconRClick); }
void TXML::FireTrayIconDbLClick() { Fire(FOnTrayIconDbLClick); }
void TXML::FireTrayIconDbRClick() { Fire(FOnTrayIconDbRClick); }

}  // namespace gk
