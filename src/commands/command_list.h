// The commands a movie can call, each described once, in the order of the host's table. All that
// the build and the tests know of a command comes from here: the table's rows
// (command_table.cpp), the handlers' declarations (handlers.h), the bridge movie's GK methods
// (written at build time by tools/commands into the bridge movie's source), the method tables of
// docs/skin-authors.md (checked by tests/bridge/skin_reference_test.cpp; `gkcommands docs` writes
// them) and the tests of the bridge movie. A new command is an entry here and its handler.
//
// GK_COMMAND(Request, Group, Reply, Flags, Method, Doc):
//   Request  the command's name; the host matches it without regard to case and runs Do<Request>
//            (defined in the file of its area)
//   Group    the table of docs/skin-authors.md that lists it (CommandGroup)
//   Reply    None, or what the GK method gives back: Number and Boolean (the answer converted by
//            Number() or Boolean()), String (the answer as it came)
//   Flags    kNoFlags, or CommandFlag values joined with |
//   Method   the GK method as skins call it, with its parameters in the order they are sent and
//            their ActionScript types; method and parameter names are what skins were written
//            against (Ttile, EXEC, MainReload, RemoveListenTrayIconLDbClick), so they stay
//   Doc      its line in docs/skin-authors.md: what the host does
//
// This file is included with GK_COMMAND defined (commands/command_description.h, command_table.cpp,
// handlers.h), once per place that reads it.
#ifndef GK_COMMAND
#error "define GK_COMMAND(Request, Group, Reply, Flags, Method, Doc) before including commands/command_list.h"
#endif

// clang-format off

// Window geometry and state
GK_COMMAND(SetSize, WindowGeometry, None, kNoFlags,
           "SetSize(Width: Number, Height: Number)",
           "Sizes the own window's player and client area to Width × Height pixels (100 for a value that is not a "
           "number).")
GK_COMMAND(SetDragEnable, WindowState, None, kNoFlags,
           "SetDragEnable(DragEnable: Boolean)",
           "While `true`, pressing the left button in the window and moving the mouse drags the window. The drag and "
           "click callbacks come either way.")
GK_COMMAND(SetBorder, WindowState, None, kNoFlags,
           "SetBorder(HaveBorder: Boolean)",
           "`true`: a sizeable border with a title bar; anything else: no border.")
GK_COMMAND(SetTransparent, WindowState, None, kNoFlags,
           "SetTransparent(isTransparent: Boolean)",
           "`true`: the player draws without its background, so only what the movie draws shows on the desktop; "
           "`false`: the stage is opaque again.")
GK_COMMAND(SetPluginDesktop, WindowState, None, kNoFlags,
           "SetPluginDesktop(DragEnable: Boolean)",
           "`true` pins the own window into the desktop (transparent, below every other window, inside the desktop's "
           "own window); `false` takes it out again into the topmost band. Either way the window is shown and "
           "redrawn. The parameter name is historical.")
GK_COMMAND(MoveTo, WindowGeometry, None, kNoFlags,
           "MoveTo(Left: Number, Top: Number)",
           "Moves the own window's top-left corner to Left, Top on the screen (0 for a value that is not a number).")
GK_COMMAND(MainMoveTo, WindowGeometry, None, kNoFlags,
           "MainMoveTo(Left: Number, Top: Number)",
           "The same for the main window, from any window's movie.")
GK_COMMAND(ReLoad, WindowState, None, kNoFlags,
           "ReLoad(SWF: String)",
           "Plays the movie SWF (a path relative to the program's folder) in the own window, from the first frame, "
           "once the call has returned. The listeners and menu entries the window set stay.")
GK_COMMAND(MainReLoad, WindowState, None, kSendsMethodSpelling,
           "MainReload(SWF: String)",
           "The same for the main window.")
GK_COMMAND(Show, WindowState, None, kNoFlags,
           "Show()",
           "Shows the own window, in the topmost band, and redraws it.")
GK_COMMAND(MainShow, WindowState, None, kNoFlags,
           "MainShow()",
           "Shows the main window.")
GK_COMMAND(Hide, WindowState, None, kNoFlags,
           "Hide()",
           "Hides the own window.")
GK_COMMAND(MainHide, WindowState, None, kNoFlags,
           "MainHide()",
           "Hides the main window.")
GK_COMMAND(SetTitle, WindowState, None, kNoFlags,
           "SetTitle(Title: String)",
           "Sets the own window's title (its taskbar button and title bar show it). Until then the main window's "
           "title is \"Vantok\"; a window made by `NewWindow...` or `OpenWindow...` has the Ttile it was made with. "
           "The program's own taskbar button (`ShowOnTaskBar(true)`) is labelled \"zorb\", whatever the titles.")
GK_COMMAND(MoveLeft, WindowGeometry, None, kNoFlags,
           "MoveLeft(Step: Number)",
           "Moves the own window Step pixels left (1 when Step is not a number).")
GK_COMMAND(MoveRight, WindowGeometry, None, kNoFlags,
           "MoveRight(Step: Number)",
           "Moves the own window Step pixels right.")
GK_COMMAND(MoveUp, WindowGeometry, None, kNoFlags,
           "MoveUp(Step: Number)",
           "Moves the own window Step pixels up.")
GK_COMMAND(MoveDown, WindowGeometry, None, kNoFlags,
           "MoveDown(Step: Number)",
           "Moves the own window Step pixels down.")
GK_COMMAND(GetLeft, WindowGeometry, Number, kNoFlags,
           "GetLeft()",
           "The own window's left edge, in screen pixels.")
GK_COMMAND(GetTop, WindowGeometry, Number, kNoFlags,
           "GetTop()",
           "The own window's top edge.")
GK_COMMAND(GetWidth, WindowGeometry, Number, kNoFlags,
           "GetWidth()",
           "The own window's outer width (border included; a borderless window's is its client width).")
GK_COMMAND(GetHeight, WindowGeometry, Number, kNoFlags,
           "GetHeight()",
           "The own window's outer height.")
GK_COMMAND(GetMainLeft, WindowGeometry, Number, kNoFlags,
           "GetMainLeft()",
           "The main window's left edge.")
GK_COMMAND(GetMainTop, WindowGeometry, Number, kNoFlags,
           "GetMainTop()",
           "The main window's top edge.")
GK_COMMAND(GetMainWidth, WindowGeometry, Number, kNoFlags,
           "GetMainWidth()",
           "The main window's outer width.")
GK_COMMAND(GetMainHeight, WindowGeometry, Number, kNoFlags,
           "GetMainHeight()",
           "The main window's outer height.")
GK_COMMAND(GetScreenWidth, WindowGeometry, Number, kNoFlags,
           "GetScreenWidth()",
           "The width of the screen in pixels.")
GK_COMMAND(GetScreenHeight, WindowGeometry, Number, kNoFlags,
           "GetScreenHeight()",
           "The height of the screen.")
GK_COMMAND(GetWorkWidth, WindowGeometry, Number, kNoFlags,
           "GetWorkWidth()",
           "The width of the work area: the screen less the taskbar and panels.")
GK_COMMAND(GetWorkHeight, WindowGeometry, Number, kNoFlags,
           "GetWorkHeight()",
           "The height of the work area.")

// INI files and saved values
GK_COMMAND(IniWriteString, IniFiles, None, kNoFlags,
           "IniWriteString(IniFile: String, Section: String, Ident: String, Value: String)",
           "Writes Value. Only a string is written: a number or a Boolean writes nothing.")
GK_COMMAND(IniWriteInteger, IniFiles, None, kNoFlags,
           "IniWriteInteger(IniFile: String, Section: String, Ident: String, Value: Number)",
           "Writes the number as the player sent it (`12`, `2.5`). Only a number is written.")
GK_COMMAND(IniWriteBoolean, IniFiles, None, kNoFlags,
           "IniWriteBoolean(IniFile: String, Section: String, Ident: String, Value: Boolean)",
           "Writes `1` for `true`, `0` for anything else.")
GK_COMMAND(IniWriteDateTime, IniFiles, None, kNoFlags,
           "IniWriteDateTime(IniFile: String, Section: String, Ident: String, Value: Number)",
           "As `IniWriteInteger`: a time as a number (for instance `new Date().getTime()`).")
GK_COMMAND(IniReadString, IniFiles, String, kNoFlags,
           "IniReadString(IniFile: String, Section: String, Ident: String, DefaultValue: String)",
           "The value, or DefaultValue when the file, section or key is missing; `undefined` when that is empty. One "
           "pair of quotes around the value is dropped.")
GK_COMMAND(IniReadInteger, IniFiles, Number, kNoFlags,
           "IniReadInteger(IniFile: String, Section: String, Ident: String, DefaultValue: Number)",
           "The value (or DefaultValue) sent as a number, as the file holds it; the bridge's `Number()` makes text "
           "that is no number `NaN`.")
GK_COMMAND(IniReadBoolean, IniFiles, Boolean, kNoFlags,
           "IniReadBoolean(IniFile: String, Section: String, Ident: String, DefaultValue: Boolean)",
           "`true` when the value is a whole number other than 0 (decimal, or hexadecimal after `0x`, `$` or `x`); "
           "DefaultValue when the key is missing or holds no number.")
GK_COMMAND(IniReadDateTime, IniFiles, Number, kDefaultAsString,
           "IniReadDateTime(IniFile: String, Section: String, Ident: String, DefaultValue: Number)",
           "As `IniReadInteger`; the bridge sends DefaultValue as a string.")
GK_COMMAND(SaveValue, SavedValues, None, kNoFlags,
           "SaveValue(Name: String, Value: String)",
           "Keeps Value under Name in a table in memory that every window's movie reaches. It lasts until the program "
           "ends, across reloads.")
GK_COMMAND(LoadValue, SavedValues, String, kNoFlags,
           "LoadValue(Name: String)",
           "The value saved under Name; `undefined` when it is empty, and no reply (also `undefined`) when nothing "
           "was saved under Name.")

// Window creation
GK_COMMAND(NewWindow, FurtherWindows, Number, kNoFlags,
           "NewWindow(Ttile: String, Left: Number, Top: Number, Width: Number, Height: Number, SWF: String)",
           "A new ordinary window: a sizeable border, a title bar and its own taskbar button.")
GK_COMMAND(NewWindowTransparent, FurtherWindows, Number, kNoFlags,
           "NewWindowTransparent(Ttile: String, Left: Number, Top: Number, Width: Number, Height: Number, SWF: String)",
           "A new borderless, transparent window in the topmost band, without a taskbar button; the main window stays "
           "above it.")
GK_COMMAND(NewDesktopWindowTransparent, FurtherWindows, Number, kNoFlags,
           "NewDesktopWindowTransparent(Ttile: String, Left: Number, Top: Number, Width: Number, Height: Number, "
           "SWF: String)",
           "A new transparent window pinned into the desktop, below every other window.")
GK_COMMAND(OpenWindow, FurtherWindows, Number, kNoFlags,
           "OpenWindow(Ttile: String, Left: Number, Top: Number, Width: Number, Height: Number, SWF: String, "
           "Handle: Number)",
           "When Handle is an open ordinary window, arranges it anew and plays SWF in it from the start; otherwise "
           "(0, or a window that is gone) makes a new one as `NewWindow` does.")
GK_COMMAND(OpenWindowTransparent, FurtherWindows, Number, kNoFlags,
           "OpenWindowTransparent(Ttile: String, Left: Number, Top: Number, Width: Number, Height: Number, "
           "SWF: String, Handle: Number)",
           "The same for a transparent window (Handle may name a transparent or a desktop window).")
GK_COMMAND(OpenDesktopWindowTransparent, FurtherWindows, Number, kNoFlags,
           "OpenDesktopWindowTransparent(Ttile: String, Left: Number, Top: Number, Width: Number, Height: Number, "
           "SWF: String, Handle: Number)",
           "The same for a window pinned into the desktop.")

// Menus
GK_COMMAND(AddMenu, TrayMenu, None, kNoFlags,
           "AddMenu(Ttile: String, CallBackFunc: String)",
           "Adds an entry with the caption Ttile above the host's entries, after those added before. Picking it calls "
           "the function CallBackFunc in the movie that added it; the entry goes when that movie's window goes.")
GK_COMMAND(TrayMenuShow, TrayMenu, None, kNoFlags,
           "TrayMenuShow()",
           "Attaches the menu to the tray icon again: a right click opens it.")
GK_COMMAND(TrayMenuHide, TrayMenu, None, kNoFlags,
           "TrayMenuHide()",
           "Detaches the menu from the tray icon: a right click then reaches the tray right-click listener instead.")
GK_COMMAND(MainMenuShow, TrayMenu, None, kNoFlags,
           "MainMenuShow()",
           "A right click in the main window opens the same menu (the right-click listener is called as well).")
GK_COMMAND(MainMenuHide, TrayMenu, None, kNoFlags,
           "MainMenuHide()",
           "A right click in the main window no longer opens it.")

// Closing, window state, taskbar; message pop-up
GK_COMMAND(Close, WindowState, None, kNoFlags,
           "Close()",
           "Stops the own movie and closes its window. Closing the main window ends the program, with every other "
           "window.")
GK_COMMAND(MainClose, WindowState, None, kNoFlags,
           "MainClose()",
           "Stops the main movie and closes the main window: the program ends.")
GK_COMMAND(Minimize, WindowState, None, kNoFlags,
           "Minimize()",
           "Minimises the own window.")
GK_COMMAND(Maximize, WindowState, None, kNoFlags,
           "Maximize()",
           "Maximises the own window.")
GK_COMMAND(Restore, WindowState, None, kNoFlags,
           "Restore()",
           "Gives the own window its normal size and place back.")
GK_COMMAND(ShowOnTaskBar, WindowState, None, kNoFlags,
           "ShowOnTaskBar(isShow: Boolean)",
           "`true` gives the program a taskbar button; `false` takes it away.")
GK_COMMAND(PopMessage, TrayMenu, None, kNoFlags,
           "PopMessage(Ttile: String, Message: String)",
           "Reads its two texts and shows nothing.")

// Listeners
GK_COMMAND(AddListenStartDrag, Listeners, None, kNoFlags,
           "AddListenStartDrag(CallBackFunc: String)",
           "Called when the left button goes down in the window (the window takes the mouse until it is released).")
GK_COMMAND(AddListenEndDrag, Listeners, None, kNoFlags,
           "AddListenEndDrag(CallBackFunc: String)",
           "Called when the left button is released, after the left-click listener.")
GK_COMMAND(AddListenLClick, Listeners, None, kNoFlags,
           "AddListenLClick(CallBackFunc: String)",
           "Called when the left button is released: every press and release is a click, whether the window was "
           "dragged or not (see below).")
GK_COMMAND(AddListenRClick, Listeners, None, kNoFlags,
           "AddListenRClick(CallBackFunc: String)",
           "Called when the right or the middle button is released in the window.")
GK_COMMAND(AddListenTrayIconLClick, Listeners, None, kNoFlags,
           "AddListenTrayIconLClick(CallBackFunc: String)",
           "Called on a left click on the tray icon.")
GK_COMMAND(AddListenTrayIconRClick, Listeners, None, kNoFlags,
           "AddListenTrayIconRClick(CallBackFunc: String)",
           "Called on a right click on the tray icon while the menu is detached (`TrayMenuHide`); while it is "
           "attached, the click opens the menu instead.")
GK_COMMAND(AddListenTrayIconDbLClick, Listeners, None, kNoFlags,
           "AddListenTrayIconDbLClick(CallBackFunc: String)",
           "Called on a left double-click on the tray icon.")
GK_COMMAND(AddListenTrayIconDbRClick, Listeners, None, kNoFlags,
           "AddListenTrayIconDbRClick(CallBackFunc: String)",
           "Kept, but never called: a right double-click is no event of the tray icon.")
GK_COMMAND(RemoveListenStartDrag, Listeners, None, kNoFlags,
           "RemoveListenStartDrag()",
           "Switches the listener off.")
GK_COMMAND(RemoveListenEndDrag, Listeners, None, kNoFlags,
           "RemoveListenEndDrag()",
           "Switches the listener off.")
GK_COMMAND(RemoveListenLClick, Listeners, None, kNoFlags,
           "RemoveListenLClick()",
           "Switches the listener off.")
GK_COMMAND(RemoveListenRClick, Listeners, None, kNoFlags,
           "RemoveListenRClick()",
           "Switches the listener off.")
GK_COMMAND(RemoveListenTrayIconLClick, Listeners, None, kNoFlags,
           "RemoveListenTrayIconLClick()",
           "Switches the listener off.")
GK_COMMAND(RemoveListenTrayIconRClick, Listeners, None, kNoFlags,
           "RemoveListenTrayIconRClick()",
           "Switches the listener off.")
GK_COMMAND(RemoveListenTrayIconDbLClick, Listeners, None, kNoFlags,
           "RemoveListenTrayIconLDbClick()",
           "Switches the left double-click listener off (the method's name is historical).")
GK_COMMAND(RemoveListenTrayIconDbRClick, Listeners, None, kNoFlags,
           "RemoveListenTrayIconRdbClick()",
           "Switches the right double-click listener off (the method's name is historical).")

// Downloads and HTTP get
GK_COMMAND(HTTPDownload, NetworkAndShell, None, kNetwork | kNeedsCallBack,
           "HTTPDownload(URL: String, SaveAs: String, CallBack: String, BlockCount: Number)",
           "Downloads URL into the file SaveAs (relative to the program's folder) while the movie runs on, in "
           "BlockCount ranges fetched side by side (at most 16, and at most 1 + size / 204,800; 1 when BlockCount is "
           "not a whole number, none at all when it is below 1), and reports progress to CallBack (see "
           "[Callbacks](#callbacks)). The bridge sends nothing when CallBack is `null` or `undefined`. A SaveAs with "
           "a `..` part or written as an absolute path starts nothing and reports nothing.")
GK_COMMAND(HTTPGet, NetworkAndShell, String, kNetwork,
           "HTTPGet(URL: String)",
           "Fetches URL and answers the body, read as text in the ANSI code page; `undefined` for a failure, an empty "
           "body or a body over 16 MiB. The movie waits for the answer.")

// Shell
GK_COMMAND(OpenHTTP, NetworkAndShell, None, kNoFlags,
           "OpenHTTP(URL: String)",
           "Opens URL in the default web browser, maximised; when that fails, a message box says so (\"打开网页失败！\").")
GK_COMMAND(Exec, NetworkAndShell, None, kNoFlags,
           "EXEC(FileName: String)",
           "Has the system open FileName (a program, document, folder or address) with its default action, as given; "
           "whether that worked is not reported. An empty name does nothing.")

// clang-format on
