// Precompiled once for the test programs of the libraries that work on a quote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quotemodel/quotedataentity.h"
