#include "support/testregistry.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A window is built to compare with: the offscreen platform serves it.
    QApplication app(argc, argv);
    return testing_support::RunRegisteredTests(argc, argv);
}
