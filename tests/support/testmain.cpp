// The main() of every test executable: the application object its tests
// need, then the test class named on the command line, or all of them.
//   VORTIGRAM_TEST_APPLICATION 0 core, 1 gui, 2 widgets, 3 the editor's own
//   VORTIGRAM_TEST_KVD_FONT    the kvd font installed, as the editor does

#include "support/testregistry.h"

#if VORTIGRAM_TEST_APPLICATION == 3
#include "app/application.h"
using TestApplication = VortigramApplication;
#elif VORTIGRAM_TEST_APPLICATION == 2
#include <QApplication>
using TestApplication = QApplication;
#elif VORTIGRAM_TEST_APPLICATION == 1
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef VORTIGRAM_TEST_KVD_FONT
#include "app/fontinstall.h"
#endif

int main(int argc, char **argv)
{
    TestApplication app(argc, argv);
#ifdef VORTIGRAM_TEST_KVD_FONT
    // The windows under test draw with the kvd font, as in the editor.
    const FontInstallation font;
#endif
    return testing_support::RunRegisteredTests(argc, argv);
}
