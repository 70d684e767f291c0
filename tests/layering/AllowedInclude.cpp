// Stands in for platform code: a platform header is in reach.
#include "platform/app/Exceptions.h"

int LayeringProbeAllowed() { return 0; }
