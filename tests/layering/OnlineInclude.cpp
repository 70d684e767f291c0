// Stands in for code of the network library or of the reporter reaching into
// the online feature, which neither links: must not compile.
#include "online/VandrelUpdates.h"

int LayeringProbeOnline() { return 0; }
