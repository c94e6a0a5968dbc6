#pragma once
// A test executable that cannot run here at all ends through skipWholeTest(),
// with the exit code that ctest counts as skipped (SKIP_RETURN_CODE in
// tests/CMakeLists.txt). Qt Test ends with the number of failures, at most 127,
// and a crash ends by a signal, so no failure ends with this code.

#include <cstdio>

namespace testsupport {

inline constexpr int kSkipExitCode = QUOLVEX_TEST_SKIP_CODE;
static_assert(kSkipExitCode > 127 && kSkipExitCode < 255, "out of the reach of Qt Test's failure count and of -1");

inline int skipWholeTest(const char *why)
{
    std::printf("SKIP: %s\n", why);
    std::fflush(stdout);
    return kSkipExitCode;
}

} // namespace testsupport
