#include "comm/modSerioveLinky.h"

#include "platform/modLokalizacia2_0.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>

#include <cerrno>
#include <cstring>
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

namespace {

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
    return QString::fromLatin1(f.readLine(64)).trimmed().toLower();
}

QStringList systemoveZdrojeOwfs()
{
    QStringList out;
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

void NastavitZdrojZoznamuLiniek(std::function<QStringList()> zdroj)
{
    zdrojLiniek() = std::move(zdroj);
}

QString SkupinaZariadenia(const QString &devicePath)
{
    struct stat st{};
    if (devicePath.isEmpty() || ::stat(QFile::encodeName(devicePath).constData(), &st) != 0)
        return QString();
    std::vector<char> buf(16384);
    group g{};
    group *res = nullptr;
    if (::getgrgid_r(st.st_gid, &g, buf.data(), buf.size(), &res) == 0 && res && res->gr_name)
        return QString::fromLocal8Bit(res->gr_name);
    return QString::number(st.st_gid);
}

QString DovodNeotvoreniaPortu(int sysErrno, const QString &devicePath)
{
    if (sysErrno == 0)
        return QString();
    const QString popis = QString::fromLocal8Bit(std::strerror(sysErrno));
    if (sysErrno == EACCES || sysErrno == EPERM) {
        const QString skupina = SkupinaZariadenia(devicePath);
        if (!skupina.isEmpty())
            return LokalizujText(QStringLiteral("Prístup k zariadeniu ~!1 bol odmietnutý (~!2). Používateľ musí byť členom skupiny ~!3, ktorej zariadenie patrí."),
                                 {devicePath, popis, skupina});
        return LokalizujText(QStringLiteral("Prístup k zariadeniu ~!1 bol odmietnutý (~!2)."), {devicePath, popis});
    }
    return devicePath.isEmpty() ? popis : devicePath + QStringLiteral(": ") + popis;
}
