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

// Why a part of the test was left out for what this machine lacks (its own X
// server, openbox, a session bus); null while none was.
inline const char *&partLeftOut()
{
    static const char *why = nullptr;
    return why;
}

// The end of a test with parts that may be left out: not counted as passed when
// one was, a failure still counted as one.
inline int endOfTest(int failed)
{
    return failed == 0 && partLeftOut() ? skipWholeTest(partLeftOut()) : failed;
}

} // namespace testsupport

// Skips the test function for what this machine lacks; the test then ends
// through endOfTest() with the skip code.
#define QUOLVEX_SKIP_PART(why)                                                                                         \
    do {                                                                                                               \
        testsupport::partLeftOut() = why;                                                                              \
        QSKIP(why);                                                                                                    \
    } while (false)
