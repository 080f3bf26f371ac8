#pragma once

// Both in-memory streams, for code that uses them together.
#include "install/utils/MemoryInputStream.h"
#include "install/utils/MemoryOutputStream.h"
