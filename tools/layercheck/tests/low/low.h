/*
 * Declares Low, which both Mid and Top call for its value.
 */
#pragma once
int Low();
