#pragma once
// Counts heap allocations made while a counter is alive (the test runner replaces
// the global operator new to do so).
#include <cstddef>

namespace testsupport {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    size_t Count() const;

private:
    size_t start;
};

} // namespace testsupport
