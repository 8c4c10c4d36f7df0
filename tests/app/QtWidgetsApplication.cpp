// The window needs an application object: one for the whole test program.
#include <QApplication>

#include "tests/fakes/QtApplication.h"

[[maybe_unused]] static ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new vormel::test::TQtApplication<QApplication>);
