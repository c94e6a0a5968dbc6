#pragma once
// main() for tests that need the application object. The object is created as
// the program creates it, without running its start-up handler. A test that
// left a part out for what this machine lacks ends with the skip code.

#include "app/quolvex.h"
#include "support/skip.h"

#include <QTest>

#define QUOLVEX_RUN_APP_TEST(TestObject)                                                           \
    Quolvex app(argc, argv);                                                                       \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
    TestObject tc;                                                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                                                     \
    return testsupport::endOfTest(QTest::qExec(&tc, argc, argv));

#define QUOLVEX_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QUOLVEX_RUN_APP_TEST(TestObject)                                                           \
    }

// The same for a test on a real X server: without a display the application
// object cannot start, and none of the test can run.
#define QUOLVEX_X11_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("DISPLAY"))                                                \
            return testsupport::skipWholeTest("needs an X server: run under xvfb-run");             \
        QUOLVEX_RUN_APP_TEST(TestObject)                                                           \
    }
