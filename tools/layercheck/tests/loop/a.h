/*
 * Declares A; b.cpp includes this header, so b depends on a.
 */
#pragma once
int A();
