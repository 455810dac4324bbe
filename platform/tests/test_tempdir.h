#pragma once
// Former home of the temporary folder; quotemodel/testing still includes it here.
#include "testsupport/testsupport.h"
