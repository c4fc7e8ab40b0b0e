/*
 * Drives the host on the simulated desktop from text: each line becomes either a request delivered
 * to a movie window's player or a directive that acts as the user, and the outcome is written to
 * the output stream. RunLine splits off the first word, picks SendRequest or Directive, turns
 * exceptions into printed lines and then checks whether the program ended. Further output comes
 * from callbacks installed by the constructor, so it can appear while a line is still running.
 * FEnded refuses more input and prevents a second Stop, and FListening silences the host's trace
 * during destruction.
 */
#include "programs/console/console.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "host/flash_form.h"
#include "host/hotkey_form.h"
#include "host/main_form.h"
#include "host/transparent_flash_form.h"
#include "forms/application.h"
#include "seam/gui_loop.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "backends/sim/sim_desktop.h"
#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"

namespace gk {
namespace {

std::string Hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", v);
  return buf;
}

// Paths under the executable's folder are shown from "<exe>/", so output reads the same anywhere.
std::string ShownPath(const std::string& path) {
  // rfind with start 0 can match only at the beginning, so this is a prefix test. With a folder of
  // "/a/", "/a/skin.swf" becomes "<exe>/skin.swf" and "/b/a/skin.swf" stays as it is.
  const std::string& exe = ExeFolder();
  if (path.rfind(exe, 0) == 0) return "<exe>/" + path.substr(exe.size());
  return path;
}

std::string BandName(sim::Band band) {
  switch (band) {
    case sim::Band::Topmost:
      return "topmost";
    case sim::Band::Bottom:
      return "bottom";
    case sim::Band::Normal:
      break;
  }
  return "normal";
}

// Modes beside the visibility: minimised or maximised, and drawn through the compositor.
std::string StateWords(const sim::SimWindow& w) {
  // Minimised and maximised exclude each other because State holds one value, while layered is a
  // style bit that can join either, as in "hidden minimised layered".
  std::string words = w.Visible ? "visible" : "hidden";
  if (w.State == sim::ShowState::Minimized) words += " minimised";
  if (w.State == sim::ShowState::Maximized) words += " maximised";
  if (w.ExStyle & WS_EX_LAYERED) words += " layered";
  return words;
}

// The key of a movie function's scripted requests: its window and name.
std::string FunctionKey(HWND window, const std::string& name) { return std::to_string(window) + " " + name; }

// Takes the first word off rest and leaves rest at the start of the next one, so callers can test
// rest.empty() for "no more arguments" and rest[0] for "@" or "<". From "  press  @main left" it
// returns "press" and leaves "@main left". The remainder is otherwise untouched, so blanks inside
// a caption or request survive, trailing ones included.
std::string NextWord(std::string& rest) {
  std::size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) {
    rest.clear();
    return {};
  }
  std::size_t end = rest.find_first_of(" \t", start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? std::string() : rest.substr(end);
  std::size_t keep = rest.find_first_not_of(" \t");
  rest = keep == std::string::npos ? std::string() : rest.substr(keep);
  return word;
}

int IntArg(std::string& rest, const char* what) {
  std::string word = NextWord(rest);
  // INT32_MIN doubles as the mark for "not a number", so that one value cannot be given as an
  // argument.
  std::int32_t v = WholeNumberOr(word, INT32_MIN);
  if (word.empty() || v == INT32_MIN) throw std::invalid_argument(std::string("expected ") + what);
  return v;
}

MouseButton ButtonArg(std::string& rest) {
  std::string word = NextWord(rest);
  if (word == "left") return MouseButton::Left;
  if (word == "right") return MouseButton::Right;
  if (word == "middle") return MouseButton::Middle;
  throw std::invalid_argument("expected a button: left, right or middle");
}

// Collected anew on each call, because windows come and go while lines run. The main form may be
// missing.
std::vector<TMovieForm*> MovieWindows() {
  Host& host = CurrentHost();
  std::vector<TMovieForm*> all;
  if (host.MainForm()) all.push_back(host.MainForm());
  for (TFlashForm* f : host.FlashForms()) all.push_back(f);
  for (TTransparentFlashForm* f : host.TransparentFlashForms()) all.push_back(f);
  return all;
}

}  // namespace

std::string WindowOfPlayer(const void* player) {
  // The pointer is only compared, never dereferenced, so a control that no window holds simply
  // gives "@?".
  for (TMovieForm* form : MovieWindows())
    if (form->flash.get() == player) return std::string(1, '@').append(std::to_string(form->Handle()));
  return "@?";
}

Console::Console(std::ostream& out, HostBuilder builder) : FOut(out) {
  // The callback keeps this, as those below do, so the console must stay at one address; the class
  // forbids copying. If Build throws, the destructor does not run.
  FHost = builder.WithTrace([this](const TraceEvent& e) { Print(e); }).Build();
  // A box is open while this runs; the one just shown is the last recorded.
  auto& platform = dynamic_cast<sim::SimPlatform&>(CurrentPlatform());
  // The cast above throws std::bad_cast on any other platform. Capturing platform by reference
  // works because the callback is stored in that same object.
  platform.whileMessageShown = [this, &platform] {
    const auto& box = platform.messages.back();
    FOut << "message box \"" << box.caption << "\": " << box.text << "\n";
  };
  // Playback changes show in the window lines; rewinds and refreshes leave no state, so they
  // are printed as they happen.
  platform.onPlayerOperation = [this](const sim::SimPlayer& player, const std::string& operation) {
    if (!FListening || (operation != "Rewind" && operation != "Refresh")) return;
    FOut << "player " << WindowOfPlayer(player.Control()) << " " << (operation == "Rewind" ? "rewind" : "refresh")
         << "\n";
  };
  sim::Desktop().OnMenuOpened = [this](const std::vector<std::string>& captions) {
    FOut << "menu opened:";
    for (const auto& c : captions) FOut << " \"" << c << "\"";
    FOut << "\n";
  };
}

Console::~Console() {
  // Cleared first, so that what the host reports while it stops and its windows go is not printed.
  FListening = false;
  if (!FEnded) FHost->Stop();
  // Released here and not left to the members' own destruction: FSends is declared after FHost and
  // would be destroyed before it, while functions made by Register still refer to it.
  FHost.reset();
}

void Console::Print(const TraceEvent& e) {
  if (!FListening) return;
  if (e.kind == TraceEvent::Kind::Callback) FOut << "callback " << WindowOfPlayer(e.player) << " " << e.text << "\n";
  if (e.kind == TraceEvent::Kind::Error) FOut << "error " << WindowOfPlayer(e.player) << " " << e.text << "\n";
}

bool Console::Start() {
  try {
    FHost->Start();
    return true;
  } catch (const std::exception& e) {
    FOut << "error the host did not start: " << e.what() << "\n";
    // Set before Stop, so RunLine takes no more lines and the destructor does not stop the host
    // again.
    FEnded = true;
    FHost->Stop();
    return false;
  }
}

int Console::Run(std::istream& in) {
  if (!Start()) return 1;
  std::string line;
  while (!FEnded && std::getline(in, line)) RunLine(line);
  // Bad lines and failed requests are only printed; they do not change the status.
  return 0;
}

HWND Console::Handle(const std::string& ref) {
  if (ref.empty() || ref[0] != '@') throw std::invalid_argument("expected a window: @main or @<handle>");
  if (ref == "@main") return FHost->MainForm() ? FHost->MainForm()->Handle() : 0;
  // 0 is the fallback for text that is no number, so "@x" and "@0" are refused alike. Whether a
  // window has this handle is not checked here.
  std::int32_t h = WholeNumberOr(ref.substr(1), 0);
  if (h == 0) throw std::invalid_argument("expected a window handle after @");
  return static_cast<HWND>(h);
}

TMovieForm& Console::MovieWindow(const std::string& ref) {
  // The cast gives null both for an unknown handle and for a window that is not a movie window, so
  // both end in the same error.
  auto* form = dynamic_cast<TMovieForm*>(FindForm(Handle(ref)));
  if (!form) throw std::invalid_argument("no movie window " + ref);
  return *form;
}

bool Console::RunLine(const std::string& raw) {
  if (FEnded) return false;
  std::string line = raw;
  // getline drops only the line feed, so input with CRLF endings would leave a carriage return on
  // the last argument.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string rest = line;
  std::string word = NextWord(rest);
  if (word.empty() || word[0] == '#') return true;
  try {
    if (word[0] == '<') {
      SendRequest(*FHost->MainForm(), line.substr(line.find('<')));
    } else if (word[0] == '@' && !rest.empty() && rest[0] == '<') {
      SendRequest(MovieWindow(word), rest);
    } else {
      Directive(word, rest);
    }
  } catch (const std::invalid_argument& e) {
    FOut << "bad line: " << e.what() << ": " << line << "\n";
  } catch (const std::exception& e) {
    FOut << "error " << e.what() << "\n";
  }
  // Reached after a failure too, since a line may end the program and still throw.
  EndIfTerminated();
  return !FEnded;
}

void Console::SendRequest(TMovieForm& form, const std::string& request) {
  std::optional<std::string> reply = sim::SimPlayer::Of(*form.flash).Deliver(request);
  // Written once Deliver returns, so whatever is printed during the request comes before its
  // reply. An empty reply stays distinct from "none".
  FOut << "reply " << (reply ? *reply : std::string("none")) << "\n";
}

void Console::Directive(const std::string& word, std::string rest) {
  sim::SimDesktop& desk = sim::Desktop();
  // These three share one shape: an optional window, a name, then the remainder. "register @12 f
  // <true/>" gives "@12", "f" and "<true/>"; without "@12" the main window is meant.
  if (word == "register" || word == "unregister" || word == "sends") {
    std::string ref = "@main";
    if (!rest.empty() && rest[0] == '@') ref = NextWord(rest);
    std::string name = NextWord(rest);
    if (name.empty()) throw std::invalid_argument("expected a function name");
    TMovieForm& form = MovieWindow(ref);
    if (word == "unregister") {
      sim::SimPlayer::Of(*form.flash).Unregister(name);
      // The script goes with the function, so registering the name again starts without requests.
      FSends.erase(FunctionKey(form.Handle(), name));
    } else if (word == "sends") {
      if (rest.empty() || rest[0] != '<') throw std::invalid_argument("expected a request");
      // Repeated lines add up and are sent in the order given. The function need not be registered
      // yet.
      FSends[FunctionKey(form.Handle(), name)].push_back(rest);
    } else {
      Register(form, name, rest.empty() ? "<undefined/>" : rest);
    }
  } else if (word == "desktop") {
    DesktopDirective(rest);
  } else if (word == "press" || word == "release") {
    HWND h = Handle(NextWord(rest));
    MouseButton b = ButtonArg(rest);
    // Separate declarators fix the order in which words are taken. Inside one call's argument list
    // that order is unspecified, and x and y could be swapped.
    int x = IntArg(rest, "x"), y = IntArg(rest, "y");
    if (word == "press")
      desk.MouseDown(h, b, {x, y});
    else
      desk.MouseUp(h, b, {x, y});
  } else if (word == "move") {
    HWND h = Handle(NextWord(rest));
    int x = IntArg(rest, "x"), y = IntArg(rest, "y");
    desk.MouseMove(h, {x, y});
  } else if (word == "close") {
    desk.ClickCloseButton(Handle(NextWord(rest)));
  } else if (word == "tray") {
    std::string how = NextWord(rest);
    // The last branch throws, so an unknown word clicks nothing.
    bool shown = how == "left"      ? desk.ClickTray(MouseButton::Left)
                 : how == "right"   ? desk.ClickTray(MouseButton::Right)
                 : how == "middle"  ? desk.ClickTray(MouseButton::Middle)
                 : how == "double"  ? desk.DoubleClickTray(MouseButton::Left)
                 : how == "rdouble" ? desk.DoubleClickTray(MouseButton::Right)
                                    : throw std::invalid_argument("expected left, right, middle, double or rdouble");
    if (!shown) FOut << "no tray icon\n";
  } else if (word == "menu") {
    // The whole remainder is the caption, so entries of several words need no quotes.
    if (rest.empty()) throw std::invalid_argument("expected a caption");
    if (!desk.Menu())
      FOut << "no menu is open\n";
    else if (!desk.ChooseMenuItem(rest))
      FOut << "the menu has no entry \"" << rest << "\"\n";
  } else if (word == "hotkey") {
    // The default 16496 is 0x4070: 0x70 is the key code of F1 and 0x4000 marks Ctrl. Only the low
    // 16 bits of a given number are kept.
    std::uint16_t shortcut =
        rest.empty() ? kDefaultHotKey : static_cast<std::uint16_t>(IntArg(rest, "a shortcut word"));
    HotKeyParts parts = ShortCutToHotKey(shortcut);
    if (!desk.PressHotkey(parts.Modifiers, parts.VirtualKey)) FOut << "no window registered this hotkey\n";
  } else if (word == "process") {
    // No other directive here runs the pending messages itself, so a script decides when to call
    // for them.
    FOut << "processed " << GuiLoop::ProcessMessages() << "\n";
  } else if (word == "windows") {
    PrintWindows();
  } else if (word == "items") {
    PrintMenu();
  } else {
    throw std::invalid_argument("unknown directive \"" + word + "\"");
  }
}

// The function first sends the requests scripted for it, each printing its reply, then answers.
void Console::Register(TMovieForm& form, const std::string& name, const std::string& answer) {
  // The closure keeps the handle and not the form, because the window may be gone when the
  // function is called. The script is looked up at that moment, so requests added after
  // registering count too.
  HWND window = form.Handle();
  sim::SimPlayer::Of(*form.flash).Register(name, [this, window, name, answer](const std::string&) {
    auto script = FSends.find(FunctionKey(window, name));
    if (script == FSends.end()) return answer;
    const std::vector<std::string> requests = script->second;  // a request may change the script
    for (const std::string& request : requests) {
      auto* form = dynamic_cast<TMovieForm*>(FindForm(window));
      if (!form) break;  // a request freed the window
      SendRequest(*form, request);
    }
    return answer;
  });
}

void Console::DesktopDirective(std::string rest) {
  sim::SimDesktop& desk = sim::Desktop();
  std::string what = NextWord(rest);
  if (what == "screen") {
    int width = IntArg(rest, "a width"), height = IntArg(rest, "a height");
    if (width <= 0 || height <= 0) throw std::invalid_argument("expected a screen of some size");
    desk.SetScreen(width, height);
  } else if (what == "workarea") {
    int left = IntArg(rest, "left"), top = IntArg(rest, "top");
    int width = IntArg(rest, "a width"), height = IntArg(rest, "a height");
    // Negative sizes are ruled out first, so the subtractions cannot overflow, and left + width is
    // not computed until it is known to fit. Left 2147483600 with width 100 is refused, as the
    // limit is 2147483547. Unlike a screen, a work area may have size zero.
    if (width < 0 || height < 0 || left > INT32_MAX - width || top > INT32_MAX - height)
      throw std::invalid_argument("expected a rectangle that fits in the coordinates");
    // The desktop takes edges, not sizes: "10 20 800 560" becomes right 810 and bottom 580.
    desk.SetWorkArea({left, top, left + width, top + height});
  } else if (what == "noshell") {
    desk.RemoveShell();
  } else {
    throw std::invalid_argument("expected screen W H, workarea L T W H or noshell");
  }
}

void Console::PrintWindows() {
  sim::SimDesktop& desk = sim::Desktop();
  for (const sim::SimWindow* w : desk.Windows()) {
    FOut << "window @" << w->Handle << " " << w->ClassName << " \"" << w->Caption << "\" bounds=" << w->Bounds.left
         << "," << w->Bounds.top << "," << w->Bounds.Width() << "x" << w->Bounds.Height();
    // Null for a window with no form behind it: the client size is then left out, and so is the
    // movie part, since the cast below also gives null.
    TForm* form = FindForm(w->Handle);
    if (form) FOut << " client=" << form->ClientWidth() << "x" << form->ClientHeight();
    FOut << " " << StateWords(*w) << " style=" << Hex(w->Style) << " exstyle=" << Hex(w->ExStyle)
         << " band=" << BandName(desk.BandOf(w->Handle)) << " parent=";
    if (w->Parent) {
      FOut << "@" << std::to_string(w->Parent);
    } else {
      FOut << "0";
    }
    FOut << " taskbar=" << (desk.HasTaskbarButton(w->Handle) ? "yes" : "no");
    if (auto* movie = dynamic_cast<TMovieForm*>(form)) {
      const sim::SimPlayer& player = sim::SimPlayer::Of(*movie->flash);
      FOut << " movie=\"" << ShownPath(movie->flash->Movie()) << "\" alpha=" << (player.Transparent() ? "yes" : "no")
           << " player=" << (player.Playing() ? "playing" : "stopped") << " frame=" << player.Frame();
    }
    FOut << "\n";
  }
}

void Console::PrintMenu() {
  TMainForm* main = FHost->MainForm();
  if (!main) return;
  // The same menu can hang on the tray icon and on the player control, so each is reported on its
  // own.
  FOut << "menu tray=" << (main->TrayIcon->PopupMenu() ? "attached" : "none")
       << " control=" << (main->flash->PopupMenu() ? "attached" : "none") << "\n";
  for (std::size_t i = 0; i < main->PopupMenu.Count(); ++i) {
    TMenuItem& item = main->PopupMenu.Item(i);
    FOut << "item \"" << item.Caption << "\"";
    // An item with a maker calls a function, named by Hint, in the movie that made it. The
    // static_cast does not check, so Maker must point to a TXML.
    if (item.Maker) {
      FOut << " calls " << item.Hint << " in ";
      const void* player = static_cast<const TXML*>(item.Maker)->FFlash;
      FOut << WindowOfPlayer(player);
    }
    FOut << "\n";
  }
}

void Console::EndIfTerminated() {
  if (FEnded || !Application().Terminated()) return;
  // Set before Stop, so the host is stopped once and "ended" is printed once, after anything the
  // trace reports while stopping.
  FEnded = true;
  FHost->Stop();
  FOut << "ended\n";
}

}  // namespace gk
