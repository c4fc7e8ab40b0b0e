// Window creation: the New commands make a secondary movie window of one of three kinds; the
// Open commands reuse the open window with the handle they are given, or make one. Each replies
// with the handle of the window it made or reused.
#include <string>
#include <vector>

#include "bridge/txml.h"
#include "commands/handlers.h"
#include "commands/window_access.h"
#include "host/flash_form.h"
#include "host/host.h"
#include "host/transparent_flash_form.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "seam/platform.h"

namespace gk {
namespace {

// plain: a bordered window with its own taskbar button; transparent: borderless, transparent,
// topmost, no taskbar button; desktop: transparent, inside the shell's desktop window, at the bottom.
enum class Kind { Plain, Transparent, Desktop };

struct WindowArgs {
  std::string Title;
  std::int32_t Left, Top, Width, Height;
  std::string Movie;
  HWND Handle = 0;
};

// Reads the six arguments, and the handle as the seventh when open.
WindowArgs ReadWindowArgs(const Arguments& args, bool open) {
  WindowArgs a;
  a.Title = args.Text(0);
  a.Left = FloorNumberOr(args.Text(1), 0);
  a.Top = FloorNumberOr(args.Text(2), 0);
  a.Width = FloorNumberOr(args.Text(3), 100);
  a.Height = FloorNumberOr(args.Text(4), 100);
  a.Movie = args.Text(5);
  if (open) a.Handle = static_cast<HWND>(WholeNumberOr(args.Text(6), 0));
  return a;
}

void SetExStyle(NativeWindows& windows, HWND window, std::uint32_t add, std::uint32_t remove = 0) {
  std::uint32_t style = static_cast<std::uint32_t>(windows.GetWindowLong(window, GWL_EXSTYLE));
  windows.SetWindowLong(window, GWL_EXSTYLE, static_cast<std::int32_t>((style & ~remove) | add));
}

// Caption, position, sizes, border and transparency: the steps making and reusing share.
void Arrange(TMovieForm& form, Kind kind, const WindowArgs& a) {
  form.SetCaption(a.Title);
  form.SetLeft(a.Left);
  form.SetTop(a.Top);
  form.flash->SetWidth(a.Width);
  form.flash->SetHeight(a.Height);
  form.SetClientWidth(a.Width);
  form.SetClientHeight(a.Height);
  if (kind == Kind::Plain) {
    form.SetBorderStyle(TBorderStyle::bsSizeable);
  } else {
    form.SetBorderStyle(TBorderStyle::bsNone);
    form.flash->SetMakeParentTransparent(true);
  }
}

// Extended style and z-order of the kind.
void Place(NativeWindows& windows, TMovieForm& form, Kind kind) {
  HWND h = form.Handle();
  switch (kind) {
    case Kind::Plain:
      SetExStyle(windows, h, WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
      break;
    case Kind::Transparent:
      SetExStyle(windows, h, WS_EX_TOOLWINDOW);
      windows.SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
      windows.RedrawWindow(h, kFullRedraw);
      break;
    case Kind::Desktop: {
      SetExStyle(windows, h, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
      HWND desktop = windows.FindWindow("Progman", "");
      windows.SetParent(h, desktop);
      windows.SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, kInPlace);
      windows.RedrawWindow(h, kFullRedraw);
      break;
    }
  }
}

// A new transparent or desktop window sits in the topmost band; the main window goes back above it.
void MainBackOnTop(const CommandContext& context, Kind kind) {
  if (kind != Kind::Plain)
    context.platform.Windows().SetWindowPos(TheMainForm(context).Handle(), HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
}

TMovieForm& Make(const CommandContext& context, Kind kind, const WindowArgs& a) {
  TMainForm& owner = TheMainForm(context);
  TMovieForm& form = kind == Kind::Plain
                         ? static_cast<TMovieForm&>(owner.Own(std::make_unique<TFlashForm>(context.host, &owner)))
                         : owner.Own(std::make_unique<TTransparentFlashForm>(context.host, &owner));
  Arrange(form, kind, a);
  Place(context.platform.Windows(), form, kind);
  form.Show();
  // Only the movie: the new window's player neither starts nor goes to a frame.
  form.flash->SetMovie(ResolveMoviePath(a.Movie));
  MainBackOnTop(context, kind);
  return form;
}

void Reuse(const CommandContext& context, TMovieForm& form, Kind kind, const WindowArgs& a) {
  Arrange(form, kind, a);
  Place(context.platform.Windows(), form, kind);
  form.Show();
  if (kind == Kind::Transparent) {
    form.flash->Refresh();
    form.flash->Rewind();
  }
  form.flash->SetMovie("");
  form.flash->SetMovie(ResolveMoviePath(a.Movie));
  form.flash->Play();
  form.flash->GotoFrame(1);
  MainBackOnTop(context, kind);
}

// The open window of the kind's list with this handle, the first one found; none for handle 0.
TMovieForm* FindOpen(Host& host, Kind kind, HWND handle) {
  if (handle == 0) return nullptr;
  if (kind == Kind::Plain) {
    for (TFlashForm* form : host.FlashForms())
      if (form->Handle() == handle) return form;
  } else {
    for (TTransparentFlashForm* form : host.TransparentFlashForms())
      if (form->Handle() == handle) return form;
  }
  return nullptr;
}

Reply HandleOf(TMovieForm& form) { return EncodeNumber(static_cast<std::int32_t>(form.Handle())); }

std::optional<Reply> New(const CommandContext& context, const Arguments& args, Kind kind) {
  return HandleOf(Make(context, kind, ReadWindowArgs(args, false)));
}

std::optional<Reply> Open(const CommandContext& context, const Arguments& args, Kind kind) {
  WindowArgs a = ReadWindowArgs(args, true);
  if (TMovieForm* form = FindOpen(context.host, kind, a.Handle)) {
    Reuse(context, *form, kind, a);
    return HandleOf(*form);
  }
  return HandleOf(Make(context, kind, a));
}

}  // namespace

std::optional<Reply> DoNewWindow(CommandContext& context, const Arguments& args) {
  return New(context, args, Kind::Plain);
}
std::optional<Reply> DoNewWindowTransparent(CommandContext& context, const Arguments& args) {
  return New(context, args, Kind::Transparent);
}
std::optional<Reply> DoNewDesktopWindowTransparent(CommandContext& context, const Arguments& args) {
  return New(context, args, Kind::Desktop);
}
std::optional<Reply> DoOpenWindow(CommandContext& context, const Arguments& args) {
  return Open(context, args, Kind::Plain);
}
std::optional<Reply> DoOpenWindowTransparent(CommandContext& context, const Arguments& args) {
  return Open(context, args, Kind::Transparent);
}
std::optional<Reply> DoOpenDesktopWindowTransparent(CommandContext& context, const Arguments& args) {
  return Open(context, args, Kind::Desktop);
}

}  // namespace gk
