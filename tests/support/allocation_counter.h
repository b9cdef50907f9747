#pragma once
// Counts every call of the global operator new of the test program that links
// allocation_counter.cpp (which replaces the global operator new and delete).

#include <cstddef>

namespace riser::test {

/// Allocations made through the global operator new since the program started.
std::size_t allocationCount();

/// The number of allocations made while it lived, read with count().
class AllocationScope {
 public:
  AllocationScope() : start(allocationCount()) {}
  std::size_t count() const { return allocationCount() - start; }

 private:
  std::size_t start;
};

}  // namespace riser::test
