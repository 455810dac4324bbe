/*
 * Top adds Low to Mid, so Low's value counts twice.
 */
#include "top/top.h"

#include "low/low.h"
#include "mid/mid.h"

int Top() { return Mid() + Low(); }
