// Every test program answers the dialog seam with Qt's dialogs, as tebo
// does, unless the test installs handlers of its own.
#include "ui/UiDialogsQt.h"

#include <QtGlobal>

namespace {
void instalovat()
{
    UiDialogsQt::install();
}
} // namespace
Q_CONSTRUCTOR_FUNCTION(instalovat)
