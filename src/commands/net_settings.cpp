/*
 * Keeps one NetSettings for the whole process, built on the first call.
 */
#include "commands/net_settings.h"

namespace gk {

NetSettings& CurrentNetSettings() {
  static NetSettings settings;
  return settings;
}

}  // namespace gk
