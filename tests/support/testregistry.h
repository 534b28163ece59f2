#pragma once

#include <QObject>

#include <functional>

// Lets one test executable hold several QTest classes: each class registers
// itself, and the executable runs the one named on its command line (or
// all of them).
namespace testing_support {

using TestFactory = std::function<QObject *()>;

bool RegisterTestClass(const char *name, TestFactory factory);

// argv[1], when it names a registered class, selects that class; the
// remaining arguments go to QTest.
int RunRegisteredTests(int argc, char **argv);

} // namespace testing_support

#define VORTIGRAM_TEST_CLASS(Class)                                                                                    \
    static const bool Class##Registered =                                                                              \
        testing_support::RegisterTestClass(#Class, [] { return static_cast<QObject *>(new Class); })
