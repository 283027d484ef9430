/*
 * Moves identifiers between the collection and CSV text. Export writes a fixed header and one row
 * per record through PoliaCsv and RiadokCsv, guards cells a spreadsheet would run as formulas,
 * quotes where needed and saves UTF-8 through QSaveFile. NacitatCsv reads at most kCsvMaxVelkost
 * bytes, decodes them, refuses control characters, picks the separator from the first line and
 * splits records with rozobrat. It then maps header names to columns and turns each data row into
 * either a new record or a skipped row with its reason, changing nothing. ImportovatCsv shows the
 * summary and hands the new records to the device only after a Yes.
 */
#include "model/modCsvIdentifikatorov.h"

#include "platform/modLokalizacia2_0.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"
#include "platform/NumberText.h"
#include "platform/UiDialogs.h"
#include "platform/Win1250Codec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <array>
#include <limits>

namespace {

// How many skipped rows SuhrnCsv lists one by one; the rest are only counted.
constexpr int kMaxVypisanych = 20;

// The order of the exported columns; it also indexes kHlavicka and the field positions found in a
// header.
enum Stlpec { Kod, Priezvisko, Meno, Pc, CisloBK, Poschodie, Strateny, Poznamky, PocetStlpcov };

// Each of these names is also in nazvyStlpcov, so an exported file reads back.
const char *const kHlavicka[PocetStlpcov] = {"Kód",     "Priezvisko", "Meno",     "Poradové číslo",
                                             "Číslo bytu/kancelárie", "Poschodie", "Stratený", "Poznámky"};

// Header names compare without case, diacritics, blanks and punctuation:
// "Číslo bytu/kancelárie", "cislo bytu kancelarie" and "CisloBK" are one.
QString kluc(const QString &nazov)
{
    // Decomposition splits each accented letter into the letter and a combining mark, and the mark
    // fails isLetterOrNumber and drops out: "Č.b." gives "cb".
    const QString d = nazov.normalized(QString::NormalizationForm_D);
    QString k;
    k.reserve(d.size());
    for (QChar c : d)
        if (c.isLetterOrNumber())
            k += c.toLower();
    return k;
}

const QHash<QString, int> &nazvyStlpcov()
{
    // Built once, on the first call.
    static const QHash<QString, int> h = [] {
        QHash<QString, int> m;
        auto pridat = [&m](int stlpec, std::initializer_list<const char *> nazvy) {
            for (const char *n : nazvy)
                m.insert(kluc(QString::fromUtf8(n)), stlpec);
        };
        pridat(Kod, {"Kód", "Kód identifikátora", "Identifikátor", "Code", "Key code", "Identifier"});
        pridat(Priezvisko, {"Priezvisko", "Surname", "Last name", "Family name"});
        pridat(Meno, {"Meno", "First name", "Given name"});
        pridat(Pc, {"Poradové číslo", "P.č.", "Pc", "Sequence number", "Sequence", "Number"});
        pridat(CisloBK, {"Číslo bytu/kancelárie", "Č.b.", "CisloBK", "Flat or office", "Flat", "Office"});
        pridat(Poschodie, {"Poschodie", "Floor"});
        pridat(Strateny, {"Stratený", "Lost"});
        pridat(Poznamky, {"Poznámky", "Notes", "Note"});
        return m;
    }();
    return h;
}

// A cell a spreadsheet would run as a formula ("=", "+", "-", "@", TAB, CR
// first) is written with an apostrophe in front, which makes it text. A
// value that already begins with apostrophes before such a character gets
// one more, so that the import, which takes one off, gives it back whole.
bool potrebujeApostrof(const QString &pole)
{
    // Leading apostrophes are skipped, so the test looks at the first other character. "'=x" needs
    // one more and is written "''=x", which import turns back into "'=x". A value of apostrophes
    // only needs none.
    qsizetype i = 0;
    while (i < pole.size() && pole.at(i) == QLatin1Char('\''))
        ++i;
    if (i >= pole.size())
        return false;
    const QChar c = pole.at(i);
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
           || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

QString bezVzorca(const QString &pole)
{
    return potrebujeApostrof(pole) ? QLatin1Char('\'') + pole : pole;
}

// The reverse of bezVzorca for a cell read from a file.
QString zoBunky(const QString &pole)
{
    // Only an apostrophe that export could have added is taken off: "'abc" stays as it is, since
    // export would have written it unchanged.
    return pole.startsWith(QLatin1Char('\'')) && potrebujeApostrof(pole) ? pole.mid(1) : pole;
}

QString hodnotaPola(const QString &pole, QChar oddelovac)
{
    // A value holding the separator, a quote or a line break must be quoted, or it would split or
    // end the field.
    bool uvodzovky = pole.contains(oddelovac) || pole.contains(QLatin1Char('"')) || pole.contains(QLatin1Char('\r'))
                     || pole.contains(QLatin1Char('\n'));
    // Spreadsheets drop blanks at the ends of an unquoted cell.
    if (!pole.isEmpty() && (pole.front().isSpace() || pole.back().isSpace()))
        uvodzovky = true;
    if (!uvodzovky)
        return pole;
    QString t = pole;
    // Quotes inside are doubled, as rozobrat reads them back: a"b becomes "a""b".
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

struct Zaznam {
    // The line where the record begins, for messages, since a quoted field may span several lines.
    int riadok = 0;
    QStringList polia;
};

QString chybaSuboru(const QString &subor, int riadok, const QString &dovod)
{
    QString t = SpravaSuboru(NA_PREKLAD("Súbor nie je možné importovať"), subor);
    // A line of 0 leaves out the line prefix, for faults of the whole file.
    if (riadok > 0)
        t += kCrLf + LokalizujText(QStringLiteral("Riadok ~!1:"), {riadok}) + QLatin1Char(' ') + dovod;
    else
        t += kCrLf + dovod;
    return t;
}

// Strict UTF-8 first: a file in the ANSI code page with diacritics is
// almost never valid UTF-8, while plain ASCII reads the same either way.
QString dekodovat(const QByteArray &data, QString *kodovanie)
{
    // A byte order mark decides the encoding outright and is not part of the text.
    if (data.startsWith("\xEF\xBB\xBF")) {
        *kodovanie = QStringLiteral("UTF-8");
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        return d(data.mid(3));
    }
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        *kodovanie = QStringLiteral("UTF-16");
        QStringDecoder d(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                         QStringConverter::Flag::Stateless);
        return d(data.mid(2));
    }
    // Without a mark the whole file is decoded as UTF-8, and any invalid sequence sends it to
    // Windows-1250 instead.
    QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString t = d(data);
    if (!d.hasError()) {
        *kodovanie = QStringLiteral("UTF-8");
        return t;
    }
    *kodovanie = QStringLiteral("Windows-1250");
    return Win1250Codec::toUnicode(data);
}

// The line of the first character that no text file holds (NUL and the
// other C0 controls but TAB, CR and LF), or 0.
int riadokBinarnehoZnaku(const QString &text)
{
    // CRLF counts as one line end: a CR followed by LF is passed over and the LF counts, while a
    // lone CR counts by itself.
    int riadok = 1;
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= 0x20)
            continue;
        if (u == '\n' || (u == '\r' && (i + 1 >= n || p[i + 1] != QLatin1Char('\n'))))
            ++riadok;
        else if (u != '\t' && u != '\r')
            return riadok;
    }
    return 0;
}

// The separator that the first line uses most outside quotes.
QChar zistitOddelovac(const QString &text)
{
    // Counts only up to the first line end outside quotes. Semicolon wins a tie with comma or tab,
    // a line with no separator gives ';', and tab wins only over fewer commas. "a,b;c" gives ';'
    // and "a,b\tc" gives ','.
    int strednik = 0, ciarka = 0, tab = 0;
    bool vUvodzovkach = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            vUvodzovkach = !vUvodzovkach;
        else if (!vUvodzovkach && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
            break;
        else if (!vUvodzovkach && c == QLatin1Char(';'))
            ++strednik;
        else if (!vUvodzovkach && c == QLatin1Char(','))
            ++ciarka;
        else if (!vUvodzovkach && c == QLatin1Char('\t'))
            ++tab;
    }
    if (strednik >= ciarka && strednik >= tab)
        return strednik > 0 || (ciarka == 0 && tab == 0) ? QLatin1Char(';') : QLatin1Char(',');
    return tab > ciarka ? QLatin1Char('\t') : QLatin1Char(',');
}

// RFC 4180 with one leniency: a quote inside an unquoted field is taken
// as it is, as spreadsheets do. Records that hold only one empty field
// (blank lines) are dropped.
bool rozobrat(const QString &text, QChar oddelovac, std::vector<Zaznam> *zaznamy, int *chybnyRiadok,
              QString *dovod)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    int riadok = 1;
    Zaznam z;
    z.riadok = 1;
    QString pole;
    bool vUvodzovkach = false;
    // Set right after a closing quote: until the field ends, any character but the separator or a
    // line end is an error.
    bool poUvodzovkach = false;
    bool polePouzite = false; // the field began (it may be empty and quoted)
    // The line of the opening quote, reported when the field is never closed or grows too long.
    int riadokUvodzoviek = 0;

    // Adds the last field and stores the record unless it is blank; fails when the file has more
    // rows than allowed.
    auto ukoncitZaznam = [&]() -> bool {
        z.polia << pole;
        pole.clear();
        poUvodzovkach = false;
        polePouzite = false;
        // A line holding only "" is dropped as blank too, since it also leaves one empty field.
        const bool prazdny = z.polia.size() == 1 && z.polia.front().isEmpty();
        // The size already counts the header, so at most kCsvMaxRiadkov data rows are kept; the
        // next one fails and is reported on its own line.
        if (!prazdny) {
            // Header row plus the data rows.
            if (int(zaznamy->size()) > kCsvMaxRiadkov) {
                *chybnyRiadok = z.riadok;
                *dovod = LokalizujText(QStringLiteral("Súbor má viac ako ~!1 riadkov s údajmi"), {kCsvMaxRiadkov});
                return false;
            }
            zaznamy->push_back(std::move(z));
        }
        z = Zaznam();
        return true;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (vUvodzovkach) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes is one literal quote.
                if (i + 1 < n && p[i + 1] == QLatin1Char('"')) {
                    pole += c;
                    ++i;
                } else {
                    vUvodzovkach = false;
                    poUvodzovkach = true;
                }
            } else {
                // Line ends inside a quoted field still advance the count, so later messages name
                // the right line.
                if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= n || p[i + 1] != QLatin1Char('\n'))))
                    ++riadok;
                pole += c;
            }
        } else if (c == oddelovac) {
            z.polia << pole;
            pole.clear();
            poUvodzovkach = false;
            polePouzite = false;
            continue;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF is one line end; a lone CR or LF also ends the record.
            if (c == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n'))
                ++i;
            if (!ukoncitZaznam())
                return false;
            ++riadok;
            // The next record begins on the new line.
            z.riadok = riadok;
            continue;
        } else if (poUvodzovkach) {
            *chybnyRiadok = riadok;
            *dovod = LokalizujText(QStringLiteral("Za uzavretými úvodzovkami nasleduje text"));
            return false;
        } else if (c == QLatin1Char('"') && !polePouzite) {
            vUvodzovkach = true;
            polePouzite = true;
            riadokUvodzoviek = riadok;
            continue;
        } else {
            pole += c;
            polePouzite = true;
        }
        // Checked after every character; inside quotes the message names the line where the field
        // began.
        if (pole.size() > kCsvMaxDlzkaPola) {
            *chybnyRiadok = vUvodzovkach ? riadokUvodzoviek : riadok;
            *dovod = LokalizujText(QStringLiteral("Pole je dlhšie ako ~!1 znakov"), {kCsvMaxDlzkaPola});
            return false;
        }
    }
    if (vUvodzovkach) {
        *chybnyRiadok = riadokUvodzoviek;
        *dovod = LokalizujText(QStringLiteral("Úvodzovky nie sú uzavreté"));
        return false;
    }
    // Stores the last record when the text does not end with a line end; the closing-quote flag
    // catches a final field of just "".
    if (!pole.isEmpty() || !z.polia.isEmpty() || poUvodzovkach)
        return ukoncitZaznam();
    return true;
}

// A whole number as the identifier dialog takes it: fractions round to the
// nearest integer, halves to the even neighbour. Empty (and 0, which a
// spreadsheet writes for "none") gives 0.
bool precitatPc(const QString &text, qint32 *pc, QString *dovod)
{
    *pc = 0;
    // Blank means no sequence number.
    if (text.trimmed().isEmpty())
        return true;
    qint64 n = 0;
    // Any negative number, however large, is told as too small.
    if (!NumberText::wholeNumber(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint32>::max(), &n)) {
        *dovod = LokalizujText(QStringLiteral("Poradové číslo nie je číselná hodnota"));
        return false;
    }
    // 0 passes, as the value for none.
    if (n < 0) {
        *dovod = LokalizujText(QStringLiteral("Poradové číslo musí mať aspoň hodnotu 1"));
        return false;
    }
    *pc = qint32(n);
    return true;
}

bool precitatStrateny(const QString &text, bool *strateny, QString *dovod)
{
    // Comparison ignores case and surrounding blanks. Blank means not lost and "x" means lost; any
    // other text is an error rather than a guess.
    const QString t = text.trimmed().toUpper();
    static const QStringList ano = {QStringLiteral("1"), QStringLiteral("TRUE"), QStringLiteral("ÁNO"),
                                    QStringLiteral("YES"), QStringLiteral("X")};
    static const QStringList nie = {QString(), QStringLiteral("0"), QStringLiteral("FALSE"), QStringLiteral("NIE"),
                                    QStringLiteral("NO")};
    if (ano.contains(t)) {
        *strateny = true;
        return true;
    }
    if (nie.contains(t)) {
        *strateny = false;
        return true;
    }
    *dovod = LokalizujText(QStringLiteral("Stratený musí byť 1 alebo 0"));
    return false;
}

} // namespace

QChar OddelovacCsv()
{
    // Where the locale writes decimals with a comma, fields are separated by semicolons so the two
    // signs differ.
    return QLocale().decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

QStringList HlavickaCsv()
{
    QStringList h;
    for (const char *n : kHlavicka)
        h << QString::fromUtf8(n);
    return h;
}

QStringList PoliaCsv(const claIdentifikator &id)
{
    // Same order as kHlavicka. A sequence number of 0 is written empty, and lost is written as "1"
    // or "0", both of which the import reads back.
    return {id.KodIdentifikatoraLCase(), id.Priezvisko(), id.Meno(),
            id.PoradoveCisloPreDanePriezvisko() != 0 ? QString::number(id.PoradoveCisloPreDanePriezvisko()) : QString(),
            id.CisloBytuKancelarie(), id.Poschodie(), id.FlagStrateny() ? QStringLiteral("1") : QStringLiteral("0"),
            id.Poznamky()};
}

// bezVzorca runs before quoting, so the added apostrophe ends up inside the quotes. Every row ends
// with CRLF, the header too.
QString RiadokCsv(const QStringList &polia, QChar oddelovac)
{
    QString text;
    for (int i = 0; i < polia.size(); ++i) {
        if (i > 0)
            text += oddelovac;
        text += hodnotaPola(bezVzorca(polia[i]), oddelovac);
    }
    return text + kCrLf;
}

QByteArray ZostavitCsv(const std::vector<IdentifikatorPtr> &identifikatory, QChar oddelovac, bool bom)
{
    QString text = RiadokCsv(HlavickaCsv(), oddelovac);
    for (const IdentifikatorPtr &id : identifikatory) {
        // Null records are left out.
        if (id)
            text += RiadokCsv(PoliaCsv(*id), oddelovac);
    }
    // The optional prefix is the UTF-8 byte order mark, which dekodovat recognises on import.
    QByteArray out = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return out + text.toUtf8();
}

bool ExportovatCsv(const colKolekciaIdentifikatorov &identifikatory, const QString &subor, QChar oddelovac,
                   QString *chyba)
{
    return ZapisatSuborCsv(subor, ZostavitCsv(identifikatory.NewEnum(), oddelovac), chyba);
}

bool ZapisatSuborCsv(const QString &subor, const QByteArray &data, QString *chyba)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile f(subor);
    QString popis;
    if (!f.open(QIODevice::WriteOnly))
        popis = f.errorString();
    else if (f.write(data) != data.size() || !f.commit())
        popis = f.errorString();
    // popis stays empty only when the open, a write of every byte and the commit all succeeded.
    if (popis.isEmpty())
        return true;
    if (chyba)
        *chyba = SpravaSuboru(NA_PREKLAD("Chyba bola počas zápisu do súboru"), subor, popis);
    return false;
}

VysledokCsv NacitatCsv(const QString &subor, const colKolekciaIdentifikatorov &databaza)
{
    VysledokCsv v;
    // Each fault of the whole file returns at once, with v.chyba set and nothing else filled.
    if (!QFileInfo(subor).isFile()) {
        v.chyba = chybaSuboru(subor, 0, LokalizujText(QStringLiteral("Neexistuje súbor")));
        return v;
    }
    QFile f(subor);
    if (!f.open(QIODevice::ReadOnly)) {
        v.chyba = chybaSuboru(subor, 0, f.errorString());
        return v;
    }
    if (f.size() > kCsvMaxVelkost) {
        v.chyba = chybaSuboru(subor, 0, LokalizujText(QStringLiteral("Súbor je väčší ako ~!1 MB"),
                                                      {int(kCsvMaxVelkost / (1024 * 1024))}));
        return v;
    }
    // One byte more than allowed is read, so a file that grew after the size check is still
    // caught.
    const QByteArray data = f.read(kCsvMaxVelkost + 1);
    if (f.error() != QFileDevice::NoError || data.size() > kCsvMaxVelkost) {
        v.chyba = chybaSuboru(subor, 0, f.error() != QFileDevice::NoError
                                            ? f.errorString()
                                            : LokalizujText(QStringLiteral("Súbor je väčší ako ~!1 MB"),
                                                            {int(kCsvMaxVelkost / (1024 * 1024))}));
        return v;
    }
    f.close();

    const QString text = dekodovat(data, &v.kodovanie);
    // Runs before parsing, so a binary file is refused with the line of its first control
    // character rather than with a parse error.
    if (const int r = riadokBinarnehoZnaku(text)) {
        v.chyba = chybaSuboru(subor, r, LokalizujText(QStringLiteral("Súbor obsahuje binárne údaje, nie je to text CSV")));
        return v;
    }
    v.oddelovac = zistitOddelovac(text);
    std::vector<Zaznam> zaznamy;
    int chybnyRiadok = 0;
    QString dovod;
    if (!rozobrat(text, v.oddelovac, &zaznamy, &chybnyRiadok, &dovod)) {
        v.chyba = chybaSuboru(subor, chybnyRiadok, dovod);
        return v;
    }
    // No records at all, not even a header.
    if (zaznamy.empty()) {
        v.chyba = chybaSuboru(subor, 1, LokalizujText(QStringLiteral("Chýba riadok hlavičky so stĺpcom Kód")));
        return v;
    }

    // Which field holds which column; the first of two equal names counts.
    std::array<int, PocetStlpcov> poloha;
    poloha.fill(-1);
    const Zaznam &hlavicka = zaznamy.front();
    for (int i = 0; i < hlavicka.polia.size(); ++i) {
        // Header cells are matched through kluc, so case, accents and punctuation do not matter;
        // unknown columns are ignored.
        const auto it = nazvyStlpcov().constFind(kluc(hlavicka.polia[i]));
        if (it != nazvyStlpcov().constEnd() && poloha[size_t(*it)] < 0)
            poloha[size_t(*it)] = i;
    }
    // Only the code column is required; any other missing column reads as empty.
    if (poloha[Kod] < 0) {
        v.chyba = chybaSuboru(subor, hlavicka.riadok,
                              LokalizujText(QStringLiteral("Chýba riadok hlavičky so stĺpcom Kód")));
        return v;
    }

    // Records accepted earlier from this file, so a code repeated in the file is skipped from its
    // second row on.
    QHash<QString, IdentifikatorPtr> prijate;
    for (size_t zi = 1; zi < zaznamy.size(); ++zi) {
        const Zaznam &z = zaznamy[zi];
        // A field past the end of a short row reads as empty; zoBunky removes the apostrophe that
        // export adds before formula-like text.
        auto pole = [&](int stlpec) {
            const int i = poloha[size_t(stlpec)];
            return i >= 0 && i < z.polia.size() ? zoBunky(z.polia[i]) : QString();
        };
        auto id = std::make_shared<claIdentifikator>();
        id->setKodIdentifikatoraLCase(pole(Kod));
        // The code is read back from the record, so the checks below use it in the form the record
        // keeps.
        const QString kod = id->KodIdentifikatoraLCase();
        auto preskocit = [&](const QString &d) { v.preskocene.push_back({z.riadok, kod, d}); };

        // A non-empty text is the reason the code is not valid, and the row is skipped with it.
        QString d = ChybaIdentifikatora(kod);
        if (!d.isEmpty()) {
            preskocit(d);
            continue;
        }
        // Looked up in the database first, then among this file's rows; the message names the
        // record already holding the code.
        IdentifikatorPtr existujuci = databaza.Item(kod);
        if (!existujuci)
            existujuci = prijate.value(kod);
        if (existujuci) {
            preskocit(LokalizujText(QStringLiteral("Už existuje identifikátor s takýmto kódom")) + QStringLiteral(": ")
                      + existujuci->SuhrnnyPopis());
            continue;
        }
        qint32 pc = 0;
        bool strateny = false;
        // The sequence number is checked first, and d keeps the reason of whichever check failed.
        if (!precitatPc(pole(Pc), &pc, &d) || !precitatStrateny(pole(Strateny), &strateny, &d)) {
            preskocit(d);
            continue;
        }
        id->setPriezvisko(pole(Priezvisko));
        id->setMeno(pole(Meno));
        id->setPoradoveCisloPreDanePriezvisko(pc);
        id->setCisloBytuKancelarie(pole(CisloBK));
        id->setPoschodie(pole(Poschodie));
        id->setFlagStrateny(strateny);
        id->setPoznamky(claIdentifikator::NormalizovatRiadky(pole(Poznamky)));
        prijate.insert(kod, id);
        v.nove.push_back(id);
    }
    return v;
}

QString SuhrnCsv(const QString &subor, const VysledokCsv &vysledok)
{
    QString t = subor + kCrLf
                + LokalizujText(QStringLiteral("Počet identifikátorov na pridanie:")) + QLatin1Char(' ')
                + QString::number(vysledok.nove.size()) + kCrLf
                + LokalizujText(QStringLiteral("Počet preskočených riadkov:")) + QLatin1Char(' ')
                + QString::number(vysledok.preskocene.size());
    // With 25 skipped rows, 20 are listed and a last line adds the other 5.
    const size_t n = vysledok.preskocene.size();
    for (size_t i = 0; i < n && i < size_t(kMaxVypisanych); ++i) {
        const PreskocenyRiadokCsv &p = vysledok.preskocene[i];
        t += kCrLf + LokalizujText(QStringLiteral("Riadok ~!1:"), {p.riadok}) + QLatin1Char(' ');
        // A row without a code shows only the line and the reason.
        if (!p.kod.isEmpty())
            t += p.kod + QStringLiteral(" - ");
        t += p.dovod;
    }
    if (n > size_t(kMaxVypisanych))
        t += kCrLf + LokalizujText(QStringLiteral("... a ďalšie preskočené riadky: ~!1"), {int(n - kMaxVypisanych)});
    return t;
}

int PridatZCsv(const VysledokCsv &vysledok, claZariadenie &zariadenie)
{
    // The records were checked against the database when the file was read, not here.
    return zariadenie.PridatNove(vysledok.nove);
}

int ImportovatCsv(const QString &subor, claZariadenie &zariadenie, QWidget *parent, VysledokCsv *precitane)
{
    // When the caller passes precitane, the read result lands there and can be inspected after the
    // dialogs.
    VysledokCsv vlastny;
    VysledokCsv &v = precitane ? *precitane : vlastny;
    {
        // The busy indicator lasts only for the reading and ends before any message box appears.
        UiDialogs::Busy hodiny;
        v = NacitatCsv(subor, zariadenie.Identifikatory());
    }
    if (!v.chyba.isEmpty()) {
        UiDialogs::message(v.chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, parent);
        // -1 for a file that could not be read, 0 when nothing was added or the user declined,
        // otherwise the count from PridatZCsv.
        return -1;
    }
    const QString suhrn = SuhrnCsv(subor, v);
    if (v.nove.empty()) {
        // The information icon when no row was skipped, the warning icon when rows were skipped.
        UiDialogs::message(suhrn, UiDialogs::Ok, v.preskocene.empty() ? UiDialogs::Information : UiDialogs::Exclamation,
                           UiDialogs::None, parent);
        return 0;
    }
    const UiDialogs::Answer a =
        UiDialogs::message(suhrn + kCrLf + kCrLf + LokalizujText(QStringLiteral("Pridať identifikátory do databázy?")),
                           UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, parent);
    if (a != UiDialogs::AnswerYes)
        return 0;
    return PridatZCsv(v, zariadenie);
}
