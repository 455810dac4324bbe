/*
 * Declares B, the function that a.cpp calls for its result.
 */
#pragma once
int B();
