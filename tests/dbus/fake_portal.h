// The desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts), as
// xdg-desktop-portal offers them: CreateSession and BindShortcuts answer through a Request
// object's Response signal, presses arrive as Activated, and the session can end with Closed.
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

#include "dbus/fake_bus.h"

namespace gk::test {

class FakeShortcutsPortal {
 public:
  // BindsNone: answers success but with none of the shortcuts bound.
  enum class Mode { Binds, BindsNone, RefusesBinding, RefusesSession };
  explicit FakeShortcutsPortal(Mode mode);
  ~FakeShortcutsPortal();

  struct Shortcut {
    std::string Id, Description, PreferredTrigger;
  };
  // What the program asked to bind, last request.
  std::vector<Shortcut> Bound();
  bool HasSession();
  // The user presses the bound shortcut.
  void Activate(const std::string& shortcutId);
  // The portal ends the session (the user revoked it, the portal restarted).
  void CloseSession();

 private:
  static void MethodCall(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
                         GVariant* params, GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* Property(GDBusConnection*, const char*, const char*, const char*, const char*, GError**, gpointer);
  void Respond(const std::string& sender, const std::string& token, unsigned response, GVariant* results);

  Mode FMode;
  BusThread FThread;
  unsigned FObject = 0;
  unsigned FOwner = 0;
  std::mutex FMutex;
  std::string FSession;  // the last session made (still its path once closed)
  bool FClosed = false;
  std::string FClient;
  std::vector<Shortcut> FBound;
};

}  // namespace gk::test
