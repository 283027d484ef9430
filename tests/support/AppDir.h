#pragma once

#include "app/modMain.h"

#include <QTemporaryDir>

#include <memory>

// A fresh application directory for one test function: AdresarAplikacie
// points into it and the settings object Ini is bound to its tebo.ini.
// False when the folder could not be made.
inline bool freshAppDir(std::unique_ptr<QTemporaryDir> &dir)
{
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return false;
    AdresarAplikacie = dir->path() + QLatin1Char('/');
    Ini.setFileName(AdresarAplikacie + QStringLiteral("tebo.ini"));
    return true;
}
