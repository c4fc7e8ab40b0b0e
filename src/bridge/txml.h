#pragma once
// The bridge of one movie window: it parses the movie's requests, dispatches them to the command
// handlers, answers through the window's player control, and calls back into the movie.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "seam/lifetime.h"
#include "seam/player_control.h"
#include "seam/thread.h"

namespace gk {

class TMenuItem;

class TXML {
 public:
  explicit TXML(TTransparentFlashPlayerControl* flash);
  // Stops the bridge's downloads and runs the GUI loop (their reports may still be queued) until
  // their threads have ended; then joins and frees them.
  virtual ~TXML();
  TXML(const TXML&) = delete;
  TXML& operator=(const TXML&) = delete;

  // One call of the movie: the request text of the player's flash-call event.
  void HandleCall(const std::string& request);
  void ProcessRequest(const std::string& request);

  // Builds a callback request naming a movie function, with argument elements already encoded
  // (see ArgString, ArgNumber), and runs it in the movie. Throws when the movie has no such function.
  void SendCallback(std::string_view function, std::string_view arguments = {});

  // Keeps a download thread and starts it. It stays in FDownManagers until its body has ended.
  void StartDownload(std::unique_ptr<TThread> download);

  // Event firers: each calls the movie function its listener names, if any.
  void FireStartDrag();
  void FireEndDrag();
  void FireLClick();
  void FireRClick();
  void FireTrayIconLClick();
  void FireTrayIconRClick();
  void FireTrayIconDbLClick();
  void FireTrayIconDbRClick();

  // ---- Command handlers, one per row of the command table, grouped by area ----

  // Window geometry (commands/window_geometry.cpp)
  void DoSetSize();
  void DoMoveTo();
  void DoMainMoveTo();
  void DoMoveLeft();
  void DoMoveRight();
  void DoMoveUp();
  void DoMoveDown();
  void DoGetLeft();
  void DoGetTop();
  void DoGetWidth();
  void DoGetHeight();
  void DoGetMainLeft();
  void DoGetMainTop();
  void DoGetMainWidth();
  void DoGetMainHeight();
  void DoGetScreenWidth();
  void DoGetScreenHeight();
  void DoGetWorkWidth();
  void DoGetWorkHeight();

  // Window state and appearance (commands/window_state.cpp)
  void DoSetDragEnable();
  void DoSetBorder();
  void DoSetTransparent();
  void DoSetPluginDesktop();
  void DoReLoad();
  void DoMainReLoad();
  void DoShow();
  void DoMainShow();
  void DoHide();
  void DoMainHide();
  void DoSetTitle();
  void DoClose();
  void DoMainClose();
  void DoMinimize();
  void DoMaximize();
  void DoRestore();
  void DoShowOnTaskBar();

  // INI files (commands/ini_files.cpp)
  void DoIniWriteString();
  void DoIniWriteInteger();
  void DoIniWriteBoolean();
  void DoIniWriteDateTime();
  void DoIniReadString();
  void DoIniReadInteger();
  void DoIniReadBoolean();
  void DoIniReadDateTime();

  // Saved values (commands/saved_values.cpp)
  void DoSaveValue();
  void DoLoadValue();

  // Window creation (commands/window_creation.cpp)
  void DoNewWindow();
  void DoNewWindowTransparent();
  void DoNewDesktopWindowTransparent();
  void DoOpenWindow();
  void DoOpenWindowTransparent();
  void DoOpenDesktopWindowTransparent();

  // Menus and message pop-ups (commands/menus.cpp)
  void DoAddMenu();
  void DoTrayMenuShow();
  void DoTrayMenuHide();
  void DoMainMenuShow();
  void DoMainMenuHide();
  void DoPopMessage();
  // The click of a menu item this bridge added: calls the movie function the item's hint names.
  void MenuItemClick(TMenuItem& sender);

  // Listeners (bridge/listeners.cpp)
  void DoAddListenStartDrag();
  void DoAddListenEndDrag();
  void DoAddListenLClick();
  void DoAddListenRClick();
  void DoAddListenTrayIconLClick();
  void DoAddListenTrayIconRClick();
  void DoAddListenTrayIconDbLClick();
  void DoAddListenTrayIconDbRClick();
  void DoRemoveListenStartDrag();
  void DoRemoveListenEndDrag();
  void DoRemoveListenLClick();
  void DoRemoveListenRClick();
  void DoRemoveListenTrayIconLClick();
  void DoRemoveListenTrayIconRClick();
  void DoRemoveListenTrayIconDbLClick();
  void DoRemoveListenTrayIconDbRClick();

  // Downloads and HTTP get (commands/downloads.cpp, commands/http_get.cpp)
  void DoHTTPDownload();
  void DoHTTPGet();

  // Shell (commands/shell.cpp)
  void DoOpenHTTP();
  void DoExec();

  // ---- Argument helpers for the handlers; i counts from 0 ----
  int ArgCount() const;
  // The text of argument i; an empty element reads as "". Throws when the element holds
  // anything but a single piece of text.
  std::string ReadArgText(int i) const;
  // True exactly for a <true/> element.
  bool ReadArgBool(int i) const;
  // The element name of argument i: string, number, true, false or undefined.
  std::string ReadArgKind(int i) const;
  // ReadArgText converted as a decimal number rounded down, or def when it is not a number.
  std::int32_t ReadArgNumber(int i, std::int32_t def) const;

  // ---- Replies ----
  void ReplyNumber(std::int64_t value);
  void ReplyNumberText(std::string_view text);  // a text that already holds a number; escaped
  void ReplyString(std::string_view text);      // escaped
  void ReplyBool(bool value);
  void ReplyUndefined();

  // Argument elements for SendCallback.
  static std::string ArgString(std::string_view text);
  static std::string ArgNumber(std::int64_t value);

  // ---- Fields ----
  pugi::xml_document FDocument;
  pugi::xml_node FRoot;
  pugi::xml_node FArguments;
  // The bridge's running downloads (download manager threads), in order of creation. Changed
  // only on the GUI thread; each leaves (and is joined) through a call queued when it has ended.
  std::vector<std::unique_ptr<TThread>> FDownManagers;
  TTransparentFlashPlayerControl* FFlash;
  bool FDragEnabled = false;
  std::string FOnStartDrag;
  std::string FOnEndDrag;
  std::string FOnTrayIconLClick;
  std::string FOnTrayIconRClick;
  std::string FOnTrayIconDbLClick;
  std::string FOnTrayIconDbRClick;
  std::string FOnLClick;
  std::string FOnRClick;

 private:
  pugi::xml_node Arg(int i) const;
  void Fire(const std::string& listener);
  void AddListen(std::string TXML::*field);
  void DownloadEnded(const TThread* download);

  Lifetime FLifetime;
};

}  // namespace gk
