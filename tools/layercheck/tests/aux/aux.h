/*
 * Declares Aux for callers outside its folder, such as main.
 */
#pragma once
int Aux();
