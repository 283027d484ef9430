/*
 * Lists the system's serial lines and OWFS sources for the selection dialog, suggests a default
 * port, and words the reason a port did not open. Each list comes from a replaceable source set
 * through NastavitZdrojZoznamuLiniek or NastavitZdrojZoznamuOwfs. When no source is set, the lists
 * fall back to QSerialPortInfo, to a scan of USB devices under sysfs, and to a connection test on
 * the local owserver port. The sources live in function-local statics, so they exist on first use
 * from any caller.
 */
#include "comm/modSerioveLinky.h"

#include "platform/modLokalizacia2_0.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>

#include <cerrno>
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

namespace {

// An empty function means the system list is used; a set one replaces it entirely.
std::function<QStringList()> &zdrojLiniek()
{
    static std::function<QStringList()> zdroj;
    return zdroj;
}

QStringList systemoveLinky()
{
    QStringList out;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports) {
        QString popis = p.systemLocation();
        if (!p.description().isEmpty())
            popis += QStringLiteral(", ") + p.description();
        // Entries read "name (location, description)", for example "ttyUSB0 (/dev/ttyUSB0, ...)",
        // so the first word is the name that NazovZPolozky and NavrhPortu take.
        out << p.portName() + QStringLiteral(" (") + popis + QLatin1Char(')');
    }
    return out;
}

std::function<QStringList()> &zdrojOwfs()
{
    static std::function<QStringList()> zdroj;
    return zdroj;
}

QString precitatRiadok(const QString &cesta)
{
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // At most 63 bytes are read, trimmed and lower-cased; a file that cannot be opened gives empty
    // text, which never matches.
    return QString::fromLatin1(f.readLine(64)).trimmed().toLower();
}

QStringList systemoveZdrojeOwfs()
{
    QStringList out;
    // Each entry starts with the OWFS argument, so the dialog's cut at the first blank yields e.g.
    // "owfs:-u".
    if (JeAdapterDs2490(QStringLiteral("/sys/bus/usb/devices")))
        out << QStringLiteral("owfs:-u (") + LokalizujText(QStringLiteral("adaptér 1-Wire USB")) + QStringLiteral(" DS2490)");
    if (PocuvaLokalne(kPortOwserver))
        out << QStringLiteral("owfs:localhost:") + QString::number(kPortOwserver) + QStringLiteral(" (owserver)");
    return out;
}

} // namespace

QStringList ZoznamZdrojovOwfs()
{
    if (zdrojOwfs())
        return zdrojOwfs()();
    return systemoveZdrojeOwfs();
}

void NastavitZdrojZoznamuOwfs(std::function<QStringList()> zdroj)
{
    zdrojOwfs() = std::move(zdroj);
}

bool JeAdapterDs2490(const QString &usbZariadenia)
{
    const QDir dir(usbZariadenia);
    // A device matches when both its idVendor and idProduct files read the expected values; the
    // first match ends the scan.
    const QStringList zariadenia = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &z : zariadenia) {
        if (precitatRiadok(dir.filePath(z + QStringLiteral("/idVendor"))) == QLatin1String("04fa")
            && precitatRiadok(dir.filePath(z + QStringLiteral("/idProduct"))) == QLatin1String("2490"))
            return true;
    }
    return false;
}

bool PocuvaLokalne(quint16 port)
{
    // SOCK_CLOEXEC keeps the descriptor from being inherited by started programs; the connect is a
    // blocking one.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The local host answers a connection at once: accepted or refused.
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

QStringList ZoznamSeriovychLiniek()
{
    if (zdrojLiniek())
        return zdrojLiniek()();
    return systemoveLinky();
}

// The suggestion is made only when exactly one ttyUSB or ttyACM line exists. For example, ttyS0
// with ttyUSB0 gives "ttyUSB0", while ttyUSB0 with ttyACM0 gives "NOCOM" or empty.
QString NavrhPortu(bool povolenyNocom)
{
    QStringList usb;
    for (const QString &polozka : ZoznamSeriovychLiniek()) {
        const QString nazov = polozka.section(QLatin1Char(' '), 0, 0);
        if (nazov.startsWith(QLatin1String("ttyUSB")) || nazov.startsWith(QLatin1String("ttyACM")))
            usb << nazov;
    }
    if (usb.size() == 1)
        return usb.first();
    return povolenyNocom ? QStringLiteral("NOCOM") : QString();
}

void NastavitZdrojZoznamuLiniek(std::function<QStringList()> zdroj)
{
    zdrojLiniek() = std::move(zdroj);
}

QString SkupinaZariadenia(const QString &devicePath)
{
    struct stat st{};
    // An empty path or a failed stat gives empty text, which DovodNeotvoreniaPortu replaces with
    // "dialout".
    if (devicePath.isEmpty() || ::stat(QFile::encodeName(devicePath).constData(), &st) != 0)
        return QString();
    // If the group entry does not fit the 16384-byte buffer, or the group has no entry, the
    // numeric group id is returned instead.
    std::vector<char> buf(16384);
    group g{};
    group *res = nullptr;
    if (::getgrgid_r(st.st_gid, &g, buf.data(), buf.size(), &res) == 0 && res && res->gr_name)
        return QString::fromLocal8Bit(res->gr_name);
    return QString::number(st.st_gid);
}

QString DovodNeotvoreniaPortu(int sysErrno, const QString &devicePath, const QString &port)
{
    // Zero means no recorded error; the empty text makes SpravaNeotvorenehoPortu use its general
    // sentence.
    if (sysErrno == 0)
        return QString();
    // The name the operator chose, and where it leads when that differs.
    QString nazov = port.isEmpty() ? devicePath : port;
    // Port "com1" on path "/dev/ttyS0" gives "com1 (/dev/ttyS0)"; when only the path is known, or
    // the name equals it, only the path is shown.
    if (!devicePath.isEmpty() && nazov != devicePath)
        nazov += QStringLiteral(" (") + devicePath + QLatin1Char(')');
    if (nazov.isEmpty())
        nazov = QStringLiteral("?");
    switch (sysErrno) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return LokalizujText(QStringLiteral("Port ~!1 neexistuje. Je zariadenie pripojené?"), {nazov});
    case EACCES:
    case EPERM: {
        // Serial lines belong to the group dialout on this kind of system.
        QString skupina = SkupinaZariadenia(devicePath);
        // A group that could not be found, or root, is replaced by dialout, since root is no group
        // an operator should join.
        if (skupina.isEmpty() || skupina == QLatin1String("root"))
            skupina = QStringLiteral("dialout");
        return LokalizujText(QStringLiteral("K portu ~!1 nemáte prístup: pridajte používateľa do skupiny ~!2 "
                                            "a znova sa prihláste."),
                             {nazov, skupina});
    }
    case EBUSY:
    case EAGAIN:
        return LokalizujText(QStringLiteral("Port ~!1 používa iný program. Zatvorte ho a skúste znova."), {nazov});
    // These errors come when the device rejects the serial line settings, which happens when it is
    // not a serial line.
    case ENOTTY:
    case EINVAL:
        return LokalizujText(QStringLiteral("Port ~!1 neprijal nastavenie linky (9600 Bd, 8 bitov, bez parity). "
                                            "Je to sériová linka?"),
                             {nazov});
    case EIO:
        return LokalizujText(QStringLiteral("Port ~!1 neodpovedá. Odpojte zariadenie a znova ho pripojte."), {nazov});
    default:
        // The system's own text would be English; its number still helps.
        return LokalizujText(QStringLiteral("Port ~!1 sa nepodarilo otvoriť (systémová chyba č. ~!2)."),
                             {nazov, sysErrno});
    }
}
