/*
 * Turns journal events into the short texts the journal shows: a localized name per action, a
 * one-line description per event, and the time and count formats used with them.
 * PopisUdalostiDennika picks a description by the event's action and reads its detaily object.
 * Record-based actions go through popisZaznamov, edits through popisUpravy and sends through
 * popisOdoslania. When a code is given, the description narrows to that identifier; otherwise it
 * covers the whole event. Missing JSON keys read as empty strings or zero, so partial events still
 * produce text.
 */
#include "model/modTextyDennika.h"

#include "model/claDennik.h"
#include "model/claIdentifikator.h"
#include "model/claUdalostDennika.h"
#include "platform/modLokalizacia2_0.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

namespace {

// Edited records with more changed identifiers than this are counted, not listed.
constexpr int kMaxVypisanychZmien = 5;

// A missing or non-string key yields an empty string, which the callers treat as absent.
QString pole(const QJsonObject &o, const char *kluc)
{
    return o.value(QLatin1String(kluc)).toString();
}

// A JSON number is written as an integer and a string passes through unchanged, so either stored
// form prints the same.
QString cislo(const QJsonObject &o, const char *kluc)
{
    const QJsonValue v = o.value(QLatin1String(kluc));
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

// Only the first character is raised, so a sentence built from lower-case parts starts with a
// capital. Empty text stays empty.
QString velkePrve(QString t)
{
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

// One line of notes, as the identifier list shows them.
QString jednymRiadkom(QString t)
{
    // The pair is replaced first, so "a\r\nb" becomes "a/b" rather than "a//b".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
    t.replace(QLatin1Char('\n'), QLatin1Char('/'));
    t.replace(QLatin1Char('\r'), QLatin1Char('/'));
    return t;
}

// Maps a record's JSON key to its translated column name; an unknown key is shown as it stands.
QString nazovPola(const QString &pole)
{
    static const struct {
        const char *kluc;
        const char *text;
    } polia[] = {{"code", NA_PREKLAD("Identifikátor")}, {"lost", NA_PREKLAD("Stratený")},
                 {"seq", NA_PREKLAD("P.č.")},           {"surname", NA_PREKLAD("Priezvisko")},
                 {"name", NA_PREKLAD("Meno")},          {"floor", NA_PREKLAD("Poschodie")},
                 {"flat", NA_PREKLAD("Č.b.")},          {"notes", NA_PREKLAD("Poznámky")}};
    for (const auto &p : polia)
        if (pole == QLatin1String(p.kluc))
            return LokalizujText(QString::fromUtf8(p.text));
    return pole;
}

// Booleans become yes or no, numbers integers and text one line. An empty result shows as a dash,
// so a cleared field stays visible in "old → new".
QString hodnotaPola(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? LokalizujText(QStringLiteral("áno")) : LokalizujText(QStringLiteral("nie"));
    const QString t = v.isDouble() ? QString::number(v.toInteger()) : jednymRiadkom(v.toString());
    return t.isEmpty() ? QStringLiteral("—") : t;
}

// "Priezvisko: Novák → Nováková; Poschodie: 2 → 3"
QString zmenyPoli(const QJsonObject &zmena)
{
    QStringList casti;
    for (const QJsonValue &f : zmena.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject o = f.toObject();
        casti << nazovPola(pole(o, "field")) + QStringLiteral(": ") + hodnotaPola(o.value(QStringLiteral("old")))
                     + QStringLiteral(" → ") + hodnotaPola(o.value(QStringLiteral("new")));
    }
    return casti.join(QStringLiteral("; "));
}

// Describes an add, delete, loss, find or restore event by its lost flag and notes. With a code,
// the record carrying that code is used. Without one, a record is used only when the event holds
// at most one code; otherwise only the count text is returned.
QString popisZaznamov(const claUdalostDennika &u, const QString &kod)
{
    const QStringList kody = u.Kody();
    const QList<QJsonObject> zaznamy = u.Zaznamy();
    const QJsonObject *zaznam = nullptr;
    // The last matching record wins. With no code and at most one code in the event, every record
    // matches, so the last one is described.
    for (const QJsonObject &z : zaznamy)
        if (pole(z, "code").trimmed().toLower() == kod || (kod.isEmpty() && kody.size() <= 1))
            zaznam = &z;
    if (!zaznam)
        return kody.size() > 1 ? PocetIdentifikatorov(kody.size()) : QString();
    QStringList casti;
    if (zaznam->value(QStringLiteral("lost")).toBool())
        casti << LokalizujText(QStringLiteral("Stratený"));
    if (!pole(*zaznam, "notes").isEmpty())
        casti << LokalizujText(QStringLiteral("Poznámky")) + QStringLiteral(": ") + jednymRiadkom(pole(*zaznam, "notes"));
    if (kod.isEmpty() && kody.size() > 1)
        casti.prepend(PocetIdentifikatorov(kody.size()));
    return casti.join(QStringLiteral(", "));
}

// Describes an edit from its changes array. With a code, it returns the field changes of the first
// entry that concerns that identifier. Without one, it lists every entry, prefixed by its code
// when there are several.
QString popisUpravy(const claUdalostDennika &u, const QString &kod)
{
    const QJsonArray zmeny = u.detaily.value(QStringLiteral("changes")).toArray();
    QStringList casti;
    for (const QJsonValue &z : zmeny) {
        const QJsonObject o = z.toObject();
        const QString kodZmeny = pole(o, "code").trimmed().toLower();
        if (!kod.isEmpty()) {
            // A changed code names the identifier by either of its codes.
            bool tyka = kodZmeny == kod;
            // For example, an entry recorded under "b2" whose code field went from "a1" to "b2"
            // matches both kod "a1" and kod "b2".
            for (const QJsonValue &f : o.value(QStringLiteral("fields")).toArray())
                tyka = tyka || (pole(f.toObject(), "field") == QLatin1String("code")
                                && (pole(f.toObject(), "old").toLower() == kod || pole(f.toObject(), "new").toLower() == kod));
            if (tyka)
                return zmenyPoli(o);
            continue;
        }
        casti << (zmeny.size() > 1 ? kodZmeny + QStringLiteral(": ") : QString()) + zmenyPoli(o);
    }
    // With six entries and kMaxVypisanychZmien at 5, only the count text is returned, even after
    // casti was filled. This also holds on the code path when no entry matched.
    if (zmeny.size() > kMaxVypisanychZmien)
        return PocetIdentifikatorov(zmeny.size());
    return casti.join(QStringLiteral("; "));
}

// Known result words are translated; any other value is shown raw.
QString vysledok(const QString &v)
{
    if (v == QLatin1String("verified"))
        return LokalizujText(QStringLiteral("overené"));
    if (v == QLatin1String("failed"))
        return LokalizujText(QStringLiteral("zlyhalo"));
    if (v == QLatin1String("aborted"))
        return LokalizujText(QStringLiteral("prerušené"));
    return v;
}

// How it ended first: the rest is cut off first where the column is narrow.
QString popisOdoslania(const claUdalostDennika &u)
{
    const QJsonObject &d = u.detaily;
    QStringList casti;
    const QString stav = StavZariadeniaPoOdoslani(u);
    // The result and, unless it was verified, the state of the device's list share the first part.
    casti << vysledok(pole(d, "result")) + (stav.isEmpty() ? QString() : QStringLiteral(": ") + stav);
    // The count part depends on the key being present, so a recorded 0 still prints while an
    // absent count prints nothing.
    if (d.contains(QStringLiteral("count")))
        casti << PocetIdentifikatorov(d.value(QStringLiteral("count")).toInteger());
    if (d.value(QStringLiteral("incremental")).toBool())
        casti << LokalizujText(QStringLiteral("len nové"));
    if (!cislo(d, "version").isEmpty())
        casti << LokalizujText(QStringLiteral("verzia ~!1"), {cislo(d, "version")});
    if (!pole(d, "port").isEmpty())
        casti << LokalizujText(QStringLiteral("komunikačný port ~!1"), {pole(d, "port")});
    return velkePrve(casti.join(QStringLiteral(", ")));
}

// Describes a change of device properties: the opening time as old → new seconds, then flags for
// changed notes and password. With none of these the result is empty.
QString popisVlastnosti(const QJsonObject &d)
{
    QStringList casti;
    const QJsonObject cas = d.value(QStringLiteral("opening_time")).toObject();
    if (!cas.isEmpty())
        casti << LokalizujText(QStringLiteral("Čas otvárania")) + QStringLiteral(": ") + hodnotaPola(cas.value(QStringLiteral("old")))
                     + QStringLiteral(" → ") + hodnotaPola(cas.value(QStringLiteral("new"))) + QStringLiteral(" s");
    if (d.value(QStringLiteral("notes_changed")).toBool())
        casti << LokalizujText(QStringLiteral("poznámky zmenené"));
    if (d.value(QStringLiteral("password_changed")).toBool())
        casti << LokalizujText(QStringLiteral("heslo zmenené"));
    return velkePrve(casti.join(QStringLiteral(", ")));
}

} // namespace

QLocale LokalitaDennika()
{
    // Month names, where a translation's format asks for them, in English:
    // the formats are the translation's, not the system's.
    return QLocale::c();
}

// An invalid time gives empty text. A valid one is shown in local time, with the translation's
// format and the C locale's month names.
QString CasDennika(const QDateTime &cas)
{
    if (!cas.isValid())
        return QString();
    return LokalitaDennika().toString(cas.toLocalTime(), FormatCasuDennika());
}

QString FormatCasuDennika()
{
    return LokalizujText(QStringLiteral("d. M. yyyy H:mm"));
}

QString FormatDatumuDennika()
{
    return LokalizujText(QStringLiteral("d. M. yyyy"));
}

// Picks the plural form: 1 takes jeden, 2 to 4 take dva, and every other number (0, 5 upward and
// negatives) takes pat. So 3 gives the dva form and 11 the pat form.
QString TvarPoctu(qint64 n, const char *jeden, const char *dva, const char *pat)
{
    const char *tvar = n == 1 ? jeden : (n >= 2 && n <= 4) ? dva : pat;
    return LokalizujText(QString::fromUtf8(tvar), {n});
}

QString PocetIdentifikatorov(qint64 n)
{
    return TvarPoctu(n, NA_PREKLAD("~!1 identifikátor"), NA_PREKLAD("~!1 identifikátory"),
                     NA_PREKLAD("~!1 identifikátorov"));
}

// Pairs each journal action constant with a translatable name; an unknown action is shown as
// stored.
QString NazovAkcieDennika(const QString &akcia)
{
    static const struct {
        const char *akcia;
        const char *text;
    } nazvy[] = {
        {claDennik::kPridany, NA_PREKLAD("Pridanie")},
        {claDennik::kUpraveny, NA_PREKLAD("Úprava")},
        {claDennik::kVymazany, NA_PREKLAD("Vymazanie")},
        {claDennik::kStrateny, NA_PREKLAD("Označenie straty")},
        {claDennik::kNajdeny, NA_PREKLAD("Zrušenie straty")},
        {claDennik::kImport, NA_PREKLAD("Import")},
        {claDennik::kVlozenie, NA_PREKLAD("Vloženie zo schránky")},
        {claDennik::kZlucenie, NA_PREKLAD("Zlúčenie")},
        {claDennik::kNacitanie, NA_PREKLAD("Načítanie zo zariadenia")},
        {claDennik::kVlastnosti, NA_PREKLAD("Zmena vlastností zariadenia")},
        {claDennik::kObnoveny, NA_PREKLAD("Obnovenie")},
        {claDennik::kSpat, NA_PREKLAD("Vrátenie zmeny")},
        {claDennik::kZnova, NA_PREKLAD("Zopakovanie zmeny")},
        {claDennik::kUlozenie, NA_PREKLAD("Uloženie")},
        {claDennik::kUlozenieAko, NA_PREKLAD("Uloženie pod iným menom")},
        {claDennik::kOdoslanie, NA_PREKLAD("Poslanie na zariadenie")},
        {claDennik::kPorovnanie, NA_PREKLAD("Porovnanie so zariadením")},
        {claDennik::kCip, NA_PREKLAD("Príprava prenosového čipu")},
        {claDennik::kTlac, NA_PREKLAD("Tlač preberacieho protokolu")},
    };
    for (const auto &n : nazvy)
        if (akcia == QLatin1String(n.akcia))
            return LokalizujText(QString::fromUtf8(n.text));
    return akcia;
}

// A verified send has no state text. For an incomplete list, the stored and total counts are added
// when stored is a number: stored 40 with count 100 fills "~!1 z ~!2" with 40 and 100. "untouched"
// has its own text, and any other or missing door_state reads as unknown.
QString StavZariadeniaPoOdoslani(const claUdalostDennika &odoslanie)
{
    const QJsonObject &d = odoslanie.detaily;
    if (pole(d, "result") == QLatin1String("verified"))
        return QString();
    const QString stav = pole(d, "door_state");
    if (stav == QLatin1String("incomplete")) {
        if (d.value(QStringLiteral("stored")).isDouble())
            return LokalizujText(QStringLiteral("zariadenie má neúplný zoznam (~!1 z ~!2)"),
                                 {d.value(QStringLiteral("stored")).toInteger(),
                                  d.value(QStringLiteral("count")).toInteger()});
        return LokalizujText(QStringLiteral("zariadenie má neúplný zoznam"));
    }
    if (stav == QLatin1String("untouched"))
        return LokalizujText(QStringLiteral("zoznam v zariadení sa nezmenil"));
    return LokalizujText(QStringLiteral("stav zoznamu v zariadení nie je známy"));
}

// Returns the summary of the record with this code, which must be lower-case to match. The result
// is empty when no record matches or when the summary is just the code, so a nameless identifier
// adds nothing.
QString VlastnikVUdalosti(const claUdalostDennika &u, const QString &kod)
{
    for (const QJsonObject &z : u.Zaznamy()) {
        const claIdentifikator id = claUdalostDennika::IdentifikatorZoZaznamu(z);
        if (id.KodIdentifikatoraLCase() != kod)
            continue;
        const QString popis = id.SuhrnnyPopis();
        return popis == id.KodIdentifikatoraLCase() ? QString() : popis;
    }
    return QString();
}

QString PopisUdalostiDennika(const claUdalostDennika &u, const QString &kod)
{
    const QJsonObject &d = u.detaily;
    const QString &a = u.akcia;
    auto je = [&a](const char *akcia) { return a == QLatin1String(akcia); };

    if (je(claDennik::kPridany) || je(claDennik::kVymazany) || je(claDennik::kStrateny) || je(claDennik::kNajdeny)
        || je(claDennik::kObnoveny))
        return popisZaznamov(u, kod);
    if (je(claDennik::kUpraveny))
        return popisUpravy(u, kod);
    if (je(claDennik::kImport)) {
        const QString zdroj = pole(d, "source");
        // Known import sources are shown as their file patterns; an unknown source name is shown
        // as it stands.
        const QString nazov = zdroj == QLatin1String("csv")      ? QStringLiteral("CSV")
                              : zdroj == QLatin1String("legacy") ? QStringLiteral("*.zm, *.am")
                              : zdroj == QLatin1String("ibtn")   ? QStringLiteral("*.ibtn")
                                                                 : zdroj;
        return LokalizujText(QStringLiteral("~!1 zo súboru ~!2 (~!3)"),
                             {PocetIdentifikatorov(d.value(QStringLiteral("count")).toInteger()), pole(d, "file"), nazov});
    }
    if (je(claDennik::kVlozenie)) {
        QString t = PocetIdentifikatorov(d.value(QStringLiteral("count")).toInteger());
        if (d.value(QStringLiteral("skipped")).toInteger() > 0)
            t += QStringLiteral(", ")
                 + LokalizujText(QStringLiteral("preskočené: ~!1"), {d.value(QStringLiteral("skipped")).toInteger()});
        return t;
    }
    if (je(claDennik::kZlucenie)) {
        const QString pocty = LokalizujText(QStringLiteral("pridané: ~!1, zmenené: ~!2, vymazané: ~!3"),
                                            {d.value(QStringLiteral("added")).toInteger(),
                                             d.value(QStringLiteral("changed")).toInteger(),
                                             d.value(QStringLiteral("deleted")).toInteger()});
        // Without a source, the counts start the text and get a capital; with one, the source name
        // leads.
        return pole(d, "source").isEmpty() ? velkePrve(pocty) : pole(d, "source") + QStringLiteral(": ") + pocty;
    }
    if (je(claDennik::kNacitanie))
        return velkePrve(LokalizujText(QStringLiteral("komunikačný port ~!1, načítané: ~!2, nové: ~!3"),
                                       {pole(d, "port"), d.value(QStringLiteral("count")).toInteger(),
                                        d.value(QStringLiteral("new")).toInteger()}));
    if (je(claDennik::kVlastnosti))
        return popisVlastnosti(d);
    if (je(claDennik::kSpat) || je(claDennik::kZnova))
        return pole(d, "step");
    if (je(claDennik::kUlozenie))
        return pole(d, "file");
    if (je(claDennik::kUlozenieAko))
        return pole(d, "from").isEmpty() ? pole(d, "file")
                                         : LokalizujText(QStringLiteral("~!1 (predtým ~!2)"), {pole(d, "file"), pole(d, "from")});
    if (je(claDennik::kOdoslanie))
        return popisOdoslania(u);
    if (je(claDennik::kPorovnanie))
        return LokalizujText(QStringLiteral("Len v zariadení: ~!1, len v databáze: ~!2, stratené v zariadení: ~!3, zhodné: ~!4"),
                             {d.value(QStringLiteral("on_device_only")).toInteger(),
                              d.value(QStringLiteral("in_database_only")).toInteger(),
                              d.value(QStringLiteral("lost_on_device")).toInteger(),
                              d.value(QStringLiteral("agree")).toInteger()});
    if (je(claDennik::kCip)) {
        QStringList casti{vysledok(pole(d, "result"))};
        if (d.contains(QStringLiteral("count")))
            casti << PocetIdentifikatorov(d.value(QStringLiteral("count")).toInteger());
        if (!pole(d, "family").isEmpty())
            casti << LokalizujText(QStringLiteral("rodina ~!1"), {pole(d, "family")});
        return velkePrve(casti.join(QStringLiteral(", ")));
    }
    if (je(claDennik::kTlac)) {
        // The bulk and single print kinds are translated and any other kind is shown raw. The
        // count comes from the event's codes, not from detaily.
        const QString druh = pole(d, "kind") == QLatin1String("bulk")     ? LokalizujText(QStringLiteral("hromadný protokol"))
                             : pole(d, "kind") == QLatin1String("single") ? LokalizujText(QStringLiteral("jednotlivý protokol"))
                                                                          : pole(d, "kind");
        const qsizetype n = u.Kody().size();
        return velkePrve(druh.isEmpty() ? PocetIdentifikatorov(n) : druh + QStringLiteral(", ") + PocetIdentifikatorov(n));
    }
    // An action without a description here, such as an unknown one, gives empty text.
    return QString();
}
