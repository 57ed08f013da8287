// The foundation's process-wide objects, defined in this one file so that
// they are built in this order and destroyed in the reverse order, whatever
// order the linker puts other files in. Each constructor only sets fields: no
// object reads another while it is being built.
//
// Objects of the higher subsystems (resource and sound managers, news store,
// tutorial, input handler, AI solver manager) are built explicitly by the
// program entry, after these, and torn down before it returns.

#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/OVTrace.h"

OVConfig gConfig;
OVLog gLog;
OVEventLog gEventLog;
OVTrace gTrace;
