/*
 * Fills RTF templates for a handover protocol. A placeholder is "$name$", or "$name" followed by a
 * width and a closing "$". NahraditZnacku puts in RTF-escaped values from RtfHodnota, whose
 * escaping depends on the code page read from the template's header. Naplnit fills one
 * identifier's fields. Jednotlivy fills the whole template once. Hromadny repeats the part between
 * the prolog and epilog markers once per identifier. Helpers load a template, format the date,
 * build the question about lost identifiers and suggest a file name.
 */
#include "model/claPreberaciProtokol.h"

#include "model/claIdentifikator.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "platform/BoundedFile.h"
#include "platform/TeboClock.h"
#include "platform/Win1250Codec.h"

#include "platform/modLokalizacia2_0.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QByteArray kProlog = QByteArrayLiteral("$polozka_prolog$");
const QByteArray kEpilog = QByteArrayLiteral("$polozka_epilog$");

// The byte an older reader shows instead of \uN; '?' when the code page has none.
char fallbackByte(QChar c, int kodovaStranka)
{
    // Only code pages 1250 and 1252 yield a real byte. For 1252, U+00A0 to U+00FF are the same
    // byte values; any other character or code page gives '?'.
    if (kodovaStranka == 1250 && Win1250Codec::canEncode(c))
        return Win1250Codec::fromUnicode(QString(c)).at(0);
    if (kodovaStranka == 1252 && c.unicode() >= 0xA0 && c.unicode() <= 0xFF)
        return static_cast<char>(c.unicode());
    return '?';
}

void appendHexByte(QByteArray &out, unsigned char b)
{
    // Two lower-case hex digits after \', e.g. '$' (0x24) becomes \'24.
    static const char hex[] = "0123456789abcdef";
    out += "\\'";
    out += hex[b >> 4];
    out += hex[b & 15];
}

} // namespace

QByteArray claPreberaciProtokol::RtfHodnota(const QString &hodnota, int kodovaStranka)
{
    QByteArray out;
    out.reserve(hodnota.size() + 8);
    for (qsizetype i = 0; i < hodnota.size(); ++i) {
        const QChar c = hodnota[i];
        const char16_t u = c.unicode();
        if (u == '\r' || u == '\n') {
            // CR LF, a lone CR and a lone LF each become one \line.
            if (u == '\r' && i + 1 < hodnota.size() && hodnota[i + 1] == QLatin1Char('\n'))
                ++i;
            out += "\\line ";
        } else if (u == '\\' || u == '{' || u == '}') {
            // Backslash and braces are RTF syntax and get a backslash in front.
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '$') {
            // Written as a hex escape so no value can form a placeholder that
            // a later replacement would fill.
            appendHexByte(out, '$');
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20 || u == 0x7F) {
            // control characters have no place in a printed value
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            // A group of its own: the template's \uc count stays untouched.
            out += "{\\uc1\\u" + QByteArray::number(u > 32767 ? int(u) - 65536 : int(u));
            const char b = fallbackByte(c, kodovaStranka);
            if (static_cast<unsigned char>(b) >= 0x80)
                appendHexByte(out, static_cast<unsigned char>(b));
            else
                out += b;
            out += '}';
        }
    }
    return out;
}

int claPreberaciProtokol::KodovaStrankaVzoru(const QByteArray &vzor)
{
    // Only the first 4096 bytes are searched. A missing \ansicpg, or a value of 0, gives 1252.
    static const QRegularExpression re(QStringLiteral("\\\\ansicpg(\\d{1,5})"));
    // The declaration stands in the document's header.
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(vzor.left(4096)));
    if (m.hasMatch()) {
        const int cp = m.captured(1).toInt();
        if (cp > 0)
            return cp;
    }
    return 1252;
}

void claPreberaciProtokol::NahraditZnacku(const QString &meno, const QString &hodnota, QByteArray &text, bool bodky,
                                          int kodovaStranka)
{
    const QByteArray nazov = meno.toLatin1();
    // Every exact "$name$" is filled first, without padding.
    text.replace(QByteArray('$' + nazov + '$'), RtfHodnota(hodnota, kodovaStranka));

    const QByteArray zaciatok = '$' + nazov;
    // After that, the first remaining "$name...$" marker is filled, and every identical copy of it
    // with it. A different width marker for the same name stays untouched.
    const qsizetype prvy = text.indexOf(zaciatok);
    if (prvy < 0)
        return;
    const qsizetype koniec = text.indexOf('$', prvy + 1);
    if (koniec < 0)
        return;
    const QByteArray znacka = text.mid(prvy, koniec - prvy + 1);
    const QByteArray sirkaText = text.mid(prvy + zaciatok.size(), koniec - prvy - zaciatok.size());

    QString vysledok = hodnota;
    // At most nine digits, so toInt cannot overflow. A non-numeric suffix or a width outside
    // 1..MaxSirka still replaces the marker, but with the unpadded value.
    bool cislo = !sirkaText.isEmpty() && sirkaText.size() <= 9;
    for (char c : sirkaText)
        cislo = cislo && c >= '0' && c <= '9';
    const int sirka = cislo ? sirkaText.toInt() : 0;
    if (sirka > 0 && sirka <= MaxSirka) {
        // An empty value always becomes dots. A shorter value is padded with dots or spaces; "Jan"
        // at width 6 without bodky gives "Jan   ". A longer value is never cut.
        if (hodnota.isEmpty())
            vysledok = QString(sirka, QLatin1Char('.'));
        else if (hodnota.size() < sirka)
            vysledok = hodnota + QString(sirka - hodnota.size(), bodky ? QLatin1Char('.') : QLatin1Char(' '));
    }
    text.replace(znacka, RtfHodnota(vysledok, kodovaStranka));
}

QString claPreberaciProtokol::HodnotaMeno(const claIdentifikator &id)
{
    // E.g. "Novak Jan(3)": no blank before the number and no zero padding, unlike SuhrnnyPopis.
    QString meno = (id.Priezvisko() + QLatin1Char(' ') + id.Meno()).trimmed();
    if (id.PoradoveCisloPreDanePriezvisko() != 0)
        meno += QLatin1Char('(') + QString::number(id.PoradoveCisloPreDanePriezvisko()) + QLatin1Char(')');
    return meno;
}

void claPreberaciProtokol::Naplnit(QByteArray &text, const claIdentifikator &id, const QString &datum,
                                   int kodovaStranka, int pc)
{
    // With pc 0, as for a single protocol, "$pc...$" markers stay in the text.
    if (pc > 0)
        NahraditZnacku(QStringLiteral("pc"), QString::number(pc), text, false, kodovaStranka);
    NahraditZnacku(QStringLiteral("identifikator"), id.KodIdentifikatoraLCase(), text, false, kodovaStranka);
    NahraditZnacku(QStringLiteral("poschodie"), id.Poschodie(), text, false, kodovaStranka);
    NahraditZnacku(QStringLiteral("cislobytu"), id.CisloBytuKancelarie(), text, false, kodovaStranka);
    NahraditZnacku(QStringLiteral("meno"), HodnotaMeno(id), text, false, kodovaStranka);
    NahraditZnacku(QStringLiteral("datum"), datum, text, false, kodovaStranka);
    // The notes are for the operator, not for the paper: always a line to fill in.
    NahraditZnacku(QStringLiteral("poznamka"), QString(), text, false, kodovaStranka);
}

QByteArray claPreberaciProtokol::Hromadny(const QByteArray &vzor, const colKolekciaIdentifikatorov &identifikatory,
                                          const QString &datum)
{
    const qsizetype prolog = vzor.indexOf(kProlog);
    // Without both markers the template comes back unfilled.
    if (prolog < 0)
        return vzor;
    const QByteArray hlavicka = vzor.left(prolog);
    const qsizetype epilog = vzor.indexOf(kEpilog);
    if (epilog < 0)
        return vzor;
    const qsizetype zaciatokPolozky = prolog + kProlog.size();
    // An epilog before the prolog leaves an empty item part.
    const QByteArray polozka = epilog > zaciatokPolozky ? vzor.mid(zaciatokPolozky, epilog - zaciatokPolozky)
                                                         : QByteArray();
    // The footer is everything after the epilog marker.
    const QByteArray pata = vzor.mid(epilog + kEpilog.size());

    const int kodovaStranka = KodovaStrankaVzoru(vzor);
    QByteArray telo;
    int pc = 0;
    for (const IdentifikatorPtr &id : identifikatory) {
        QByteArray kopia = polozka;
        // Items are numbered from 1 in the collection's order.
        Naplnit(kopia, *id, datum, kodovaStranka, ++pc);
        // Separators stand between copies, also between empty ones.
        if (pc > 1)
            telo += "\\par\r\n";
        telo += kopia;
    }
    return hlavicka + telo + pata;
}

QByteArray claPreberaciProtokol::Jednotlivy(const QByteArray &vzor, const claIdentifikator &id, const QString &datum)
{
    QByteArray text = vzor;
    Naplnit(text, id, datum, KodovaStrankaVzoru(vzor), 0);
    return text;
}

bool claPreberaciProtokol::NacitatVzor(const QString &cesta, QByteArray *text, QString *chyba)
{
    // A folder, pipe or device in the template's place is refused unread.
    const BoundedFile subor = BoundedFile::read(cesta, MaxVelkostVzoru);
    // On failure text is left as it was, and chyba gets the message, the path and the reason on
    // separate lines.
    if (subor.ok()) {
        if (text)
            *text = subor.data();
        return true;
    }
    const QString crLf = QStringLiteral("\r\n");
    if (chyba)
        *chyba = LokalizujText(QStringLiteral("Nie je možné načítať súbor")) + crLf + cesta + crLf
                 + LokalizujText(subor.reason());
    return false;
}

QString claPreberaciProtokol::Datum(const QDate &datum, const QString &jazyk)
{
    const QString kod = jazyk.trimmed().toLower();
    // A handover protocol is a document: day, month and year, no weekday.
    if (kod.isEmpty() || kod == QLatin1String("sk"))
        return QLocale(QLocale::Slovak, QLocale::Slovakia).toString(datum, QStringLiteral("d. MMMM yyyy"));
    if (kod == QLatin1String("en"))
        return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(datum, QStringLiteral("d MMMM yyyy"));
    // Any other code is tried as a locale name; one Qt cannot place (language C) falls back to
    // British English, in the long format.
    const QLocale l(kod);
    return (l.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedKingdom) : l)
        .toString(datum, QLocale::LongFormat);
}

QString claPreberaciProtokol::DnesnyDatum(const QString &jazyk)
{
    return Datum(TeboClock::now().date(), jazyk);
}

QString claPreberaciProtokol::OtazkaStratene(const colKolekciaIdentifikatorov &identifikatory)
{
    // A long list would push the buttons off the screen.
    constexpr int kNajviac = 10;
    QStringList riadky;
    int stratene = 0;
    for (const IdentifikatorPtr &id : identifikatory) {
        if (!id->FlagStrateny())
            continue;
        // All lost records are counted, but only the first ten are listed; 13 lost gives ten lines
        // and a line with the remaining 3.
        if (++stratene <= kNajviac) {
            const QString meno = HodnotaMeno(*id);
            riadky << (meno.isEmpty() ? id->KodIdentifikatoraLCase()
                                      : id->KodIdentifikatoraLCase() + QLatin1Char(' ') + meno);
        }
    }
    // An empty string means nothing needs asking.
    if (stratene == 0)
        return QString();
    if (stratene > kNajviac)
        riadky << LokalizujText(QStringLiteral("... a ďalšie stratené identifikátory: ~!1"), {stratene - kNajviac});
    return LokalizujText(QStringLiteral("Protokol obsahuje stratené identifikátory:")) + kCrLf + riadky.join(kCrLf)
           + kCrLf + kCrLf + LokalizujText(QStringLiteral("Vytlačiť ho aj tak?"));
}

QString claPreberaciProtokol::NavrhovanySubor(const QString &databaza, const QString &nahradnyAdresar,
                                             const QDate &datum)
{
    // The file goes next to the database; with no database path, into the fallback folder. The
    // date goes into the name as yyyy-MM-dd.
    const QString adresar = databaza.isEmpty() ? nahradnyAdresar : QFileInfo(databaza).absolutePath();
    return QDir(adresar).filePath(QStringLiteral("preberaci_protokol_") + datum.toString(QStringLiteral("yyyy-MM-dd"))
                                  + QStringLiteral(".rtf"));
}
