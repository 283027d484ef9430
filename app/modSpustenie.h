#pragma once

#include <QStringList>

// Start-up of the program: prepares the application directory and the
// globals and shows the main window non-modally, with the database file
// named on the command line or else the last one.
void Main(const QStringList &arguments);
