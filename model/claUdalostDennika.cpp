/*
 * Converts journal events and their operators to and from single JSON lines. Json and RiadokJson
 * write an event, and ZRiadku parses one line back, rejecting it when its time or action is
 * missing. Kody and Zaznamy read the codes and records out of an event's details, while
 * ZaznamIdentifikatora and IdentifikatorZoZaznamu map an identifier to its record form and back.
 * Times are written in UTC with milliseconds.
 */
#include "model/claUdalostDennika.h"

#include "model/claIdentifikator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

claOperatorDennika claOperatorDennika::Aktualny(const QString &meno)
{
    claOperatorDennika kto;
    // The effective user's name from the password database comes first; the USER variable is used
    // only when that lookup fails or gives an empty name.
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
    // Without a host the user name stands alone, with no trailing '@'.
    return pocitac.isEmpty() ? pouzivatel : pouzivatel + QLatin1Char('@') + pocitac;
}

QJsonObject claUdalostDennika::Json() const
{
    QJsonObject o;
    // Converting to UTC before formatting gives every line the same offset, whatever the writer's
    // time zone.
    o.insert(QStringLiteral("time"), cas.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("user"), kto.pouzivatel);
    o.insert(QStringLiteral("host"), kto.pocitac);
    // Operator and details are left out when empty; ZRiadku reads their absence as empty values.
    if (!kto.meno.isEmpty())
        o.insert(QStringLiteral("operator"), kto.meno);
    o.insert(QStringLiteral("action"), akcia);
    if (!detaily.isEmpty())
        o.insert(QStringLiteral("details"), detaily);
    return o;
}

QByteArray claUdalostDennika::RiadokJson() const
{
    // Compact JSON escapes line breaks inside strings, so an event is one
    // line whatever its texts hold.
    return QJsonDocument(Json()).toJson(QJsonDocument::Compact);
}

std::optional<claUdalostDennika> claUdalostDennika::ZRiadku(const QByteArray &riadok)
{
    QJsonParseError chyba{};
    const QJsonDocument doc = QJsonDocument::fromJson(riadok, &chyba);
    // Any parse error, including a line cut off mid-object, or a top-level value that is not an
    // object yields no event.
    if (chyba.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    claUdalostDennika u;
    u.cas = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    u.akcia = o.value(QStringLiteral("action")).toString();
    if (!u.cas.isValid() || u.akcia.isEmpty())
        return std::nullopt;
    // A time written with another offset is brought to UTC, as the cas field requires.
    u.cas = u.cas.toUTC();
    u.kto.pouzivatel = o.value(QStringLiteral("user")).toString();
    u.kto.pocitac = o.value(QStringLiteral("host")).toString();
    u.kto.meno = o.value(QStringLiteral("operator")).toString();
    u.detaily = o.value(QStringLiteral("details")).toObject();
    return u;
}

QStringList claUdalostDennika::Kody() const
{
    QStringList kody;
    QSet<QString> videne;
    // Each code is trimmed and lowered, empty ones are dropped and only the first occurrence is
    // kept, so the order follows first appearance.
    auto pridat = [&](const QJsonValue &v) {
        const QString k = v.toString().trimmed().toLower();
        if (!k.isEmpty() && !videne.contains(k)) {
            videne.insert(k);
            kody << k;
        }
    };
    const QJsonArray zoznam = detaily.value(QStringLiteral("codes")).toArray();
    kody.reserve(zoznam.size());
    for (const QJsonValue &v : zoznam)
        pridat(v);
    // Events written by hand or before "codes" name them only in their
    // records or changes.
    if (zoznam.isEmpty()) {
        for (const QJsonValue &z : detaily.value(QStringLiteral("records")).toArray())
            pridat(z.toObject().value(QStringLiteral("code")));
        for (const QJsonValue &z : detaily.value(QStringLiteral("changes")).toArray())
            pridat(z.toObject().value(QStringLiteral("code")));
        // A single "code" in the details is checked last.
        pridat(detaily.value(QStringLiteral("code")));
    }
    return kody;
}

QList<QJsonObject> claUdalostDennika::Zaznamy() const
{
    QList<QJsonObject> zaznamy;
    for (const QJsonValue &z : detaily.value(QStringLiteral("records")).toArray())
        if (z.isObject())
            zaznamy << z.toObject();
    return zaznamy;
}

QJsonObject claUdalostDennika::ZaznamIdentifikatora(const claIdentifikator &id)
{
    QJsonObject o;
    o.insert(QStringLiteral("code"), id.KodIdentifikatoraLCase());
    auto text = [&o](const char *kluc, const QString &hodnota) {
        if (!hodnota.isEmpty())
            o.insert(QLatin1String(kluc), hodnota);
    };
    text("surname", id.Priezvisko());
    text("name", id.Meno());
    text("floor", id.Poschodie());
    text("flat", id.CisloBytuKancelarie());
    text("notes", id.Poznamky());
    // A seq of 0 and lost false are left out, like empty texts.
    if (id.PoradoveCisloPreDanePriezvisko() != 0)
        o.insert(QStringLiteral("seq"), id.PoradoveCisloPreDanePriezvisko());
    if (id.FlagStrateny())
        o.insert(QStringLiteral("lost"), true);
    return o;
}

claIdentifikator claUdalostDennika::IdentifikatorZoZaznamu(const QJsonObject &zaznam)
{
    claIdentifikator id;
    id.setKodIdentifikatoraLCase(zaznam.value(QStringLiteral("code")).toString());
    id.setPriezvisko(zaznam.value(QStringLiteral("surname")).toString());
    id.setMeno(zaznam.value(QStringLiteral("name")).toString());
    id.setPoschodie(zaznam.value(QStringLiteral("floor")).toString());
    id.setCisloBytuKancelarie(zaznam.value(QStringLiteral("flat")).toString());
    // The database keeps CR LF between the lines of notes.
    id.setPoznamky(claIdentifikator::NormalizovatRiadky(zaznam.value(QStringLiteral("notes")).toString()));
    // seq is read as a double and set only when it fits in qint32, so an out-of-range value is not
    // set. A missing key reads as 0, and a fraction is cut toward zero by the cast.
    const double pc = zaznam.value(QStringLiteral("seq")).toDouble();
    if (pc >= -2147483648.0 && pc <= 2147483647.0)
        id.setPoradoveCisloPreDanePriezvisko(qint32(pc));
    // A missing or non-boolean "lost" reads as false.
    id.setFlagStrateny(zaznam.value(QStringLiteral("lost")).toBool());
    return id;
}
