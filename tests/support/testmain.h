#pragma once
// main() for tests that need the application object. The object is created as
// the program creates it, without running its start-up handler.

#include "app/quolvex.h"

#include <QTest>

#define QUOLVEX_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        Quolvex app(argc, argv);                                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
