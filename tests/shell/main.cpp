#include "app/fontinstall.h"
#include "support/testregistry.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The windows under test draw with the kvd font, as in the editor.
    const FontInstallation font;
    return testing_support::RunRegisteredTests(argc, argv);
}
