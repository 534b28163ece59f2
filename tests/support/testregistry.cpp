/*
 * Keeps a name-to-factory map that registration fills during static initialisation and
 * RunRegisteredTests reads later. Each run builds its QObject, passes it to QTest::qExec, then
 * destroys it. A known class name in argv[1] runs only that class, without the name; otherwise
 * every class runs with the full command line, in name order.
 */
#include "support/testregistry.h"

#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

namespace {

std::map<std::string, TestFactory> &Registry()
{
    // A function-local static exists before the first registration, whatever the static
    // initialisation order across files.
    static std::map<std::string, TestFactory> registry;
    return registry;
}

int Run(const TestFactory &factory, std::vector<char *> args)
{
    std::unique_ptr<QObject> test(factory());
    return QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
}

} // namespace

bool RegisterTestClass(const char *name, TestFactory factory)
{
    // emplace keeps the first factory when a name is registered twice.
    Registry().emplace(name, std::move(factory));
    return true;
}

int RunRegisteredTests(int argc, char **argv)
{
    if (argc > 1) {
        const auto found = Registry().find(argv[1]);
        if (found != Registry().end()) {
            std::vector<char *> args{argv[0]};
            args.insert(args.end(), argv + 2, argv + argc);
            return Run(found->second, args);
        }
    }
    int failures = 0;
    for (const auto &[name, factory] : Registry())
        failures += Run(factory, std::vector<char *>(argv, argv + argc)) != 0;
    return failures;
}

} // namespace testing_support
