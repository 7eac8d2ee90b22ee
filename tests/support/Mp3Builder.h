#pragma once

// The MP3 builder, shared with the demo library maker, under the tests' own namespace.
#include "mp3builder/Mp3Builder.h"

namespace kelvor::test {
using namespace kelvor::mp3;
}  // namespace kelvor::test
