// Precompiled once for every test program (each unity batch would parse it again).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
