#pragma once

#include <QString>

// The operator's guide and the program's facts for the Help menu; no
// window here, so tests and other front ends reach the same answers.

// The guide's page in the language ("sk", "en"; any other falls back to
// Slovak): help/<language>/index.html in the first of the application
// folder, the shared data folder beside the program (../share/tebo) and the
// program's own folder that has it. When none has it, the path where an
// installed or built program keeps it (the shared data folder when there is
// one, else the application folder), so a message can name it.
QString SuborPrirucky(const QString &jazyk);

// The "O programe" text: the name and version, the components and their
// licences, and where the settings, the journals (databaza: the open
// database, empty for none), the backups and the serial traffic log are
// kept. Translated; lines joined by CR LF.
QString TextOPrograme(const QString &databaza);
