/*
 * B returns 0, which A passes on to its own caller.
 */
#include "loop/b.h"

#include "loop/a.h"

int B() { return 0; }
