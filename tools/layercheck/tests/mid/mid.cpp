/*
 * Mid returns the value of Low unchanged to its caller Top.
 */
#include "mid/mid.h"

#include <zlib.h>
#include <vector>

int Mid() { return Low(); }
