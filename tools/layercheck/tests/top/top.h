/*
 * Declares Top, whose result the program's main adds to Aux's.
 */
#pragma once
int Top();
