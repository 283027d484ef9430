#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the port opening and the line selection dialog both need to know of
// the system's serial lines.

// Why the line did not open and what to do about it, in the operator's
// language ("" when sysErrno is 0). port is the name as chosen (com3,
// ttyUSB0), devicePath where it leads; either may be empty.
QString DovodNeotvoreniaPortu(int sysErrno, const QString &devicePath, const QString &port = QString());
// Name of the group that owns the device ("" when it cannot be found).
QString SkupinaZariadenia(const QString &devicePath);

// The serial lines present now, each as "name (device path, description)",
// for example "ttyUSB0 (/dev/ttyUSB0, FT232R USB UART)".
QStringList ZoznamSeriovychLiniek();
// What the line dialog proposes when no port is stored yet: the USB serial
// adapter when exactly one is plugged in (its name, as ttyUSB0), else
// "NOCOM" where no port is allowed (the reader), else nothing.
QString NavrhPortu(bool povolenyNocom);
// Replaces the system's list (tests; pseudo-terminals are not in it). An
// empty function restores the system's list.
void NastavitZdrojZoznamuLiniek(std::function<QStringList()> zdroj);

// The OWFS key sources present now, each as "owfs:ARGS (description)": the
// USB adapter (DS2490) when one is plugged in, a local owserver when one
// listens on its port.
QStringList ZoznamZdrojovOwfs();
// Replaces the system's look (tests); an empty function restores it.
void NastavitZdrojZoznamuOwfs(std::function<QStringList()> zdroj);
// Whether a USB device folder (as /sys/bus/usb/devices) holds a DS2490.
bool JeAdapterDs2490(const QString &usbZariadenia);
// Whether something accepts connections on this port of the local host.
bool PocuvaLokalne(quint16 port);
// The port an owserver listens on by default.
constexpr quint16 kPortOwserver = 4304;
