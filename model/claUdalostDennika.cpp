#include "model/claUdalostDennika.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

claOperatorDennika claOperatorDennika::Aktualny(const QString &meno)
{
    claOperatorDennika kto;
    if (const passwd *pw = ::getpwuid(::geteuid()))
        kto.pouzivatel = QString::fromLocal8Bit(pw->pw_name);
    if (kto.pouzivatel.isEmpty())
        kto.pouzivatel = qEnvironmentVariable("USER");
    kto.pocitac = QSysInfo::machineHostName();
    kto.meno = meno.trimmed();
    return kto;
}

QString claOperatorDennika::Popis() const
{
    if (!meno.isEmpty())
        return meno;
    return pocitac.isEmpty() ? pouzivatel : pouzivatel + QLatin1Char('@') + pocitac;
}

QByteArray claUdalostDennika::RiadokJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), cas.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("user"), kto.pouzivatel);
    o.insert(QStringLiteral("host"), kto.pocitac);
    if (!kto.meno.isEmpty())
        o.insert(QStringLiteral("operator"), kto.meno);
    o.insert(QStringLiteral("action"), akcia);
    if (!detaily.isEmpty())
        o.insert(QStringLiteral("details"), detaily);
    // Compact JSON escapes line breaks inside strings, so an event is one
    // line whatever its texts hold.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<claUdalostDennika> claUdalostDennika::ZRiadku(const QByteArray &riadok)
{
    QJsonParseError chyba{};
    const QJsonDocument doc = QJsonDocument::fromJson(riadok, &chyba);
    if (chyba.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    claUdalostDennika u;
    u.cas = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    u.akcia = o.value(QStringLiteral("action")).toString();
    if (!u.cas.isValid() || u.akcia.isEmpty())
        return std::nullopt;
    u.cas = u.cas.toUTC();
    u.kto.pouzivatel = o.value(QStringLiteral("user")).toString();
    u.kto.pocitac = o.value(QStringLiteral("host")).toString();
    u.kto.meno = o.value(QStringLiteral("operator")).toString();
    u.detaily = o.value(QStringLiteral("details")).toObject();
    return u;
}
