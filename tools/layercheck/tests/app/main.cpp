/*
 * Program whose exit code is the sum of Top and Aux.
 */
#include "aux/aux.h"
#include "top/top.h"

int main() { return Top() + Aux(); }
