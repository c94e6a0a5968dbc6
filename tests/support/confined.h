#pragma once
// Tests whose code continues every stopped process of the user run in user and
// PID namespaces of their own, where the only processes they can see are the
// ones they started.

#include <optional>

namespace testsupport {

// Call first in main(). Outside the namespaces it runs this test again inside
// them and returns that run's exit code (0 with a SKIP line where namespaces
// are not available); inside it returns nullopt and the test goes on.
std::optional<int> runConfined(int argc, char *argv[]);

// Call first in main(). Run as root, it runs this test again in a user
// namespace where it is the ordinary user 1000 and returns that run's exit
// code (the skip code without user namespaces); run as that user (or any
// other), it returns nullopt.
std::optional<int> runAsOrdinaryUser(int argc, char *argv[]);

} // namespace testsupport
