// SPDX-License-Identifier: MIT
#pragma once

// Counts every allocation through operator new in the program it is linked
// into, for tests and benchmarks that check a path allocates nothing.

#include <cstddef>

// Allocations so far (every form of operator new).
std::size_t allocationCount();
