/*
 * Defines Aux, which returns 2 and depends on nothing else.
 */
#include "aux/aux.h"

int Aux() { return 2; }
