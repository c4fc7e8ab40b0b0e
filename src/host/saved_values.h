#pragma once
// The table of named texts that every movie of the process shares (SaveValue, LoadValue).
#include <string>
#include <vector>

namespace gk {

struct TSaveValue {
  std::string Name;
  std::string Value;
};

// The host keeps them (Host::SavedValues) in the order the names were first saved; a name occurs
// once; nothing is ever removed. Names are compared exactly, letter case included. Touched only
// on the GUI thread.

}  // namespace gk
