/*
 * Creates a QGuiApplication before any test builds a widget, then hands the command line to the
 * registered-test runner and returns its result as the exit code.
 */
#include "support/testregistry.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return testing_support::RunRegisteredTests(argc, argv);
}
