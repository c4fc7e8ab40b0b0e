#pragma once
// The program's start and end, around the message loop that the desktop backend runs.
namespace gk {

// Opens the pack appended to the running executable, if any, before anything else: the main
// window then plays the skin from it. Throws when the pack's player library is corrupt.
void OpenExecutablePack();

// Start-up in its order: the pack reader (OpenExecutablePack, unless a reader was made
// already), the application window hidden and kept off the taskbar, the title "zorb", the main
// window (bridge movie, then the skin), the hotkey window, and the main window shown as the
// loop starts. Throws when the main window cannot be made.
void StartHost();

// After the loop has ended (the main window was closed): the windows are destroyed, the main
// window's destruction freeing its bridge and every secondary window.
void StopHost();

}  // namespace gk
