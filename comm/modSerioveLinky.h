#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the port opening and the line selection dialog both need to know of
// the system's serial lines.

// The one line that says why the device did not open ("" when unknown).
QString DovodNeotvoreniaPortu(int sysErrno, const QString &devicePath);
// Name of the group that owns the device ("" when it cannot be found).
QString SkupinaZariadenia(const QString &devicePath);

// The serial lines present now, each as "name (device path, description)",
// for example "ttyUSB0 (/dev/ttyUSB0, FT232R USB UART)".
QStringList ZoznamSeriovychLiniek();
// Replaces the system's list (tests; pseudo-terminals are not in it). An
// empty function restores the system's list.
void NastavitZdrojZoznamuLiniek(std::function<QStringList()> zdroj);
