/*
 * Keeps the one process-wide host pointer that Current and SetCurrent share, without owning it.
 */
#include "host/Host.h"

namespace host {
namespace {
Host* gHost = nullptr;
}
Host* Host::Current() { return gHost; }
void Host::SetCurrent(Host* h) { gHost = h; }
}  // namespace host
