#include "backends/win32/player/data_execution.h"

namespace gk::win32 {

DepChoice ChooseDataExecutionPrevention(PlayerOrigin origin, DepSwitch& dep) {
  if (!dep.Settable()) return {DepOutcome::FixedBySystem, ""};
  if (origin == PlayerOrigin::LibraryInMemory) {
    return {DepOutcome::KeptOffForMemory,
            "data execution prevention stays off: the player library runs from memory, and with it on "
            "Windows would refuse the library's exception handlers"};
  }
  const unsigned long error = dep.TurnOn();
  if (error == 0) return {DepOutcome::TurnedOn, ""};
  // The system's policy (always on, always off) or an earlier permanent choice wins.
  const std::optional<bool> on = dep.IsOn();
  const std::string left = !on ? "its state is unknown" : *on ? "the system keeps it on" : "the system keeps it off";
  return {DepOutcome::Refused,
          "data execution prevention could not be turned on (error " + std::to_string(error) + "): " + left};
}

}  // namespace gk::win32
