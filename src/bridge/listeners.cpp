// The listener commands and the firers: the movie names a function for an event, and the
// window and tray handlers call it when the event happens.
#include "bridge/txml.h"

namespace gk {

void TXML::AddListen(std::string TXML::*field) {
  if (ArgCount() != 1) return;
  this->*field = ReadArgText(0);  // an empty name switches the listener off
}

void TXML::DoAddListenStartDrag() { AddListen(&TXML::FOnStartDrag); }
void TXML::DoAddListenEndDrag() { AddListen(&TXML::FOnEndDrag); }
void TXML::DoAddListenLClick() { AddListen(&TXML::FOnLClick); }
void TXML::DoAddListenRClick() { AddListen(&TXML::FOnRClick); }
void TXML::DoAddListenTrayIconLClick() { AddListen(&TXML::FOnTrayIconLClick); }
void TXML::DoAddListenTrayIconRClick() { AddListen(&TXML::FOnTrayIconRClick); }
void TXML::DoAddListenTrayIconDbLClick() { AddListen(&TXML::FOnTrayIconDbLClick); }
void TXML::DoAddListenTrayIconDbRClick() { AddListen(&TXML::FOnTrayIconDbRClick); }

// Arguments sent to the remove commands are ignored.
void TXML::DoRemoveListenStartDrag() { FOnStartDrag.clear(); }
void TXML::DoRemoveListenEndDrag() { FOnEndDrag.clear(); }
void TXML::DoRemoveListenLClick() { FOnLClick.clear(); }
void TXML::DoRemoveListenRClick() { FOnRClick.clear(); }
void TXML::DoRemoveListenTrayIconLClick() { FOnTrayIconLClick.clear(); }
void TXML::DoRemoveListenTrayIconRClick() { FOnTrayIconRClick.clear(); }
void TXML::DoRemoveListenTrayIconDbLClick() { FOnTrayIconDbLClick.clear(); }
void TXML::DoRemoveListenTrayIconDbRClick() { FOnTrayIconDbRClick.clear(); }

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
