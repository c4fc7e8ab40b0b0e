#pragma once
// Data execution prevention (DEP) for the process, chosen at start by where the player library
// comes from. A 32-bit program that is not linked NX-compatible may turn DEP on for itself once;
// it does so unless the player library is loaded from memory, because 32-bit Windows refuses the
// exception handlers of an image it did not map while DEP is on, and the player would end the
// process at its first exception. Every other source (the installed control, a library file) is
// an image the system mapped, so the program plays movies and downloads files with DEP on.
// A 64-bit process always runs with DEP (its program is linked NX-compatible): nothing to choose.
//
// The choice is plain C++ over a small interface to the system, so that it is tested with every
// source although a 32-bit process cannot run on the machines that test it.
#include <optional>
#include <string>

namespace gk::win32 {

// Where the player library comes from.
enum class PlayerOrigin { InstalledControl, LibraryFile, LibraryInMemory };

// The process's DEP switch, as far as a program may touch it.
class DepSwitch {
 public:
  virtual ~DepSwitch() = default;
  // Whether the process may turn DEP on itself (a 32-bit process where the system offers it).
  virtual bool Settable() const = 0;
  // Turns DEP on for the rest of the process's life; 0 when done, else the system's error code.
  virtual unsigned long TurnOn() = 0;
  // Whether DEP is on now, when the system says.
  virtual std::optional<bool> IsOn() const = 0;
};

enum class DepOutcome {
  TurnedOn,          // DEP was off and is now on for good
  KeptOffForMemory,  // the player library runs from memory: DEP stays off
  FixedBySystem,     // nothing to choose (a 64-bit process, or a system without the switch)
  Refused,           // the system refused the call: its policy decides (see the note)
};

struct DepChoice {
  DepOutcome Outcome = DepOutcome::FixedBySystem;
  std::string Note;  // one line for the trace; empty when there is nothing to say
};

// Turns DEP on through dep unless origin is a library in memory; says what the process is left with.
DepChoice ChooseDataExecutionPrevention(PlayerOrigin origin, DepSwitch& dep);

// The running process's switch: kernel32's SetProcessDEPPolicy and GetProcessDEPPolicy, found at
// run time (a 32-bit process only; a 64-bit one has none to use).
DepSwitch& ProcessDepSwitch();

}  // namespace gk::win32
