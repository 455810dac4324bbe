/*
 * A returns what B returns, so unit a needs b.
 */
#include "loop/a.h"

#include "loop/b.h"

int A() { return B(); }
