/*
 * Creates a Qt core application, then runs the registered tests.
 */
#include "support/testregistry.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return testing_support::RunRegisteredTests(argc, argv);
}
