#include "comm/modSerioveLinky.h"

#include "platform/modLokalizacia2_0.h"

#include <QFile>
#include <QSerialPortInfo>

#include <cerrno>
#include <cstring>
#include <grp.h>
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

} // namespace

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
