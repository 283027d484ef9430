/*
 * Finds the texts that need translating and checks a translation file against them. TextyZKodu
 * blanks comments, then finds LokalizujText and NA_PREKLAD calls whose first argument is only
 * literals, possibly wrapped in Qt string constructors, and tags each text with file:line.
 * TextyZoZdrojov runs it over a source tree, and BezOpakovani keeps each text's first occurrence.
 * ZaznamenatTexty instead records the texts localized while an action runs. SkontrolovatPreklad
 * parses the file through RiadkyPrekladu and compares it with a text list.
 */
#include "app/modTextyNaPreklad.h"

#include "platform/modLokalizacia2_0.h"
#include "platform/Win1250Codec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

bool jeZnakMena(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The source with every comment turned into spaces (line breaks kept), so
// that positions and line numbers stay those of the file.
QString bezKomentarov(const QString &kod)
{
    // Only characters are overwritten, so the length never changes. String literals are scanned
    // only to be skipped, so "a // b" inside quotes survives.
    QString out = kod;
    const qsizetype n = kod.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = kod[i];
        // A literal ends at its closing quote or at the end of the line, so an unterminated one
        // cannot swallow the rest of the file.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Skip the literal with its escapes.
            ++i;
            // A backslash skips the next character, so \" does not end the literal.
            while (i < n && kod[i] != c && kod[i] != QLatin1Char('\n')) {
                if (kod[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && kod[i + 1] == QLatin1Char('/')) {
            while (i < n && kod[i] != QLatin1Char('\n'))
                out[i++] = QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && i + 1 < n && kod[i + 1] == QLatin1Char('*')) {
            out[i++] = QLatin1Char(' ');
            out[i++] = QLatin1Char(' ');
            // An unterminated block comment is blanked to the end of the file, and newlines inside
            // it stay so that line counts match.
            while (i < n && !(kod[i] == QLatin1Char('*') && i + 1 < n && kod[i + 1] == QLatin1Char('/'))) {
                if (kod[i] != QLatin1Char('\n'))
                    out[i] = QLatin1Char(' ');
                ++i;
            }
            for (int k = 0; k < 2 && i < n; ++k)
                out[i++] = QLatin1Char(' ');
        } else {
            ++i;
        }
    }
    return out;
}

void preskocitMedzery(const QString &s, qsizetype &i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
}

int hexHodnota(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// One literal starting at i (after an optional u8/u prefix); false when
// there is none.
bool citatLiteral(const QString &s, qsizetype &i, QString *text)
{
    qsizetype j = i;
    // The prefixes u8, u and L are accepted, so u8"x" and L"x" both read as x.
    if (s.mid(j, 2) == QLatin1String("u8"))
        j += 2;
    else if (j < s.size() && (s[j] == QLatin1Char('u') || s[j] == QLatin1Char('L')))
        ++j;
    if (j >= s.size() || s[j] != QLatin1Char('"'))
        return false;
    ++j;
    QString out;
    while (j < s.size() && s[j] != QLatin1Char('"')) {
        // A raw newline means the literal does not close on this line, so nothing is read.
        if (s[j] == QLatin1Char('\n'))
            return false;
        if (s[j] != QLatin1Char('\\')) {
            out += s[j++];
            continue;
        }
        ++j;
        if (j >= s.size())
            return false;
        const QChar e = s[j++];
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '0': out += QChar(0); break;
        case 'x': {
            int v = 0;
            while (j < s.size() && hexHodnota(s[j]) >= 0)
                v = v * 16 + hexHodnota(s[j++]);
            out += QChar(v);
            break;
        }
        case 'u': {
            int v = 0;
            for (int k = 0; k < 4 && j < s.size() && hexHodnota(s[j]) >= 0; ++k)
                v = v * 16 + hexHodnota(s[j++]);
            out += QChar(v);
            break;
        }
        default: out += e; break; // \\ \" \' \?
        }
    }
    // When the end is reached without a closing quote, nothing is read and i is left unchanged.
    if (j >= s.size())
        return false;
    i = j + 1;
    *text = out;
    return true;
}

// The argument at i when it is nothing but a (wrapped) literal.
bool citatArgument(const QString &s, qsizetype i, QString *text)
{
    preskocitMedzery(s, i);
    int obaly = 0;
    // \G anchors each match at i, so only wrappers at the argument's start are peeled, one per
    // loop; QStringLiteral(QString("a")) counts two.
    static const QRegularExpression obal(
        QStringLiteral("\\G(QStringLiteral|QLatin1String|QLatin1StringView|QStringView|QString::fromUtf8|QString)\\s*\\("));
    for (;;) {
        const QRegularExpressionMatch m = obal.match(s, i);
        if (!m.hasMatch())
            break;
        i = m.capturedEnd();
        preskocitMedzery(s, i);
        ++obaly;
    }
    QString spolu, cast;
    bool aspon = false;
    // Adjacent literals are joined as the compiler joins them: "ab" "cd" reads as "abcd".
    while (citatLiteral(s, i, &cast)) {
        spolu += cast;
        aspon = true;
        preskocitMedzery(s, i);
    }
    if (!aspon)
        return false;
    // Each peeled wrapper needs its own closing parenthesis, and the argument must then end with
    // ')' or ','. So LokalizujText("a" + x) is not collected.
    for (int k = 0; k < obaly; ++k) {
        if (i >= s.size() || s[i] != QLatin1Char(')'))
            return false;
        ++i;
        preskocitMedzery(s, i);
    }
    if (i >= s.size() || (s[i] != QLatin1Char(')') && s[i] != QLatin1Char(',')))
        return false;
    *text = spolu;
    return true;
}

bool maPismeno(const QString &t)
{
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); });
}

QStringList parametre(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("~!(\\d+)"));
    QStringList out;
    auto it = re.globalMatch(t);
    while (it.hasNext()) {
        // Each distinct ~!N appears once and the list is sorted, so "~!2 ~!1 ~!1" and "~!1 ~!2"
        // compare equal.
        const QString p = it.next().captured(0);
        if (!out.contains(p))
            out << p;
    }
    out.sort();
    return out;
}

} // namespace

QList<TextNaPreklad> TextyZKodu(const QString &kod, const QString &subor)
{
    QList<TextNaPreklad> out;
    const QString s = bezKomentarov(kod);
    for (const QString &meno : {QStringLiteral("LokalizujText"), QStringLiteral("NA_PREKLAD")}) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = s.indexOf(meno, from);
            if (at < 0)
                break;
            from = at + meno.size();
            // A match inside a longer name, such as MyLokalizujText or LokalizujTextX, is skipped.
            if (at > 0 && jeZnakMena(s[at - 1]))
                continue;
            qsizetype i = from;
            if (i < s.size() && jeZnakMena(s[i]))
                continue;
            preskocitMedzery(s, i);
            if (i >= s.size() || s[i] != QLatin1Char('('))
                continue;
            QString text;
            if (!citatArgument(s, i + 1, &text) || text.isEmpty())
                continue;
            // The line number is the count of newlines before the match; comment blanking kept
            // every one of them.
            const int riadok = int(s.left(at).count(QLatin1Char('\n'))) + 1;
            out.append({text, subor + QLatin1Char(':') + QString::number(riadok)});
        }
    }
    // The two names are scanned separately, so a stable sort by line puts their matches in source
    // order, and matches on one line keep their scan order.
    std::stable_sort(out.begin(), out.end(), [](const TextNaPreklad &a, const TextNaPreklad &b) {
        return a.zdroj.section(QLatin1Char(':'), -1).toInt() < b.zdroj.section(QLatin1Char(':'), -1).toInt();
    });
    return out;
}

QList<TextNaPreklad> TextyZoZdrojov(const QString &korenZdrojov)
{
    const QDir koren(korenZdrojov);
    QStringList subory;
    QDirIterator it(korenZdrojov, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString cesta = koren.relativeFilePath(it.next());
        const QString prvy = cesta.section(QLatin1Char('/'), 0, 0);
        // Files in the root folder are left out, and so are folders whose names start with "." or
        // "build", and the tests and bench folders.
        if (!cesta.contains(QLatin1Char('/')) || prvy.startsWith(QLatin1Char('.')) || prvy.startsWith(QLatin1String("build"))
            || prvy == QLatin1String("tests") || prvy == QLatin1String("bench"))
            continue;
        subory << cesta;
    }
    // Sorted so that the result does not depend on the order the file system lists files in.
    subory.sort();
    QList<TextNaPreklad> out;
    for (const QString &cesta : subory) {
        QFile f(koren.filePath(cesta));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        out += TextyZKodu(QString::fromUtf8(f.readAll()), cesta);
    }
    return out;
}

QStringList ZaznamenatTexty(const std::function<void()> &akcia)
{
    QStringList texty;
    NastavitZaznamnikTextov([&texty](const QString &t) { texty << t; });
    // The guard resets the recorder on every exit from this function, even when akcia throws.
    struct Koniec {
        ~Koniec() { NastavitZaznamnikTextov({}); }
    } koniec;
    akcia();
    return texty;
}

QList<TextNaPreklad> BezOpakovani(const QList<TextNaPreklad> &texty)
{
    QList<TextNaPreklad> out;
    QSet<QString> videne;
    for (const TextNaPreklad &t : texty) {
        // A text without any letter, such as "~!1", is dropped like a repeat; for each kept text,
        // its first occurrence keeps its source.
        if (!maPismeno(t.text) || videne.contains(t.text))
            continue;
        videne.insert(t.text);
        out << t;
    }
    return out;
}

QList<RiadokPrekladu> RiadkyPrekladu(const QByteArray &subor, QStringList *format)
{
    QList<RiadokPrekladu> out;
    QSet<QString> videne;
    const QString text = Win1250Codec::toUnicode(subor);
    // Only CR LF separates lines, so a lone LF or CR stays inside a line and is reported below.
    const QStringList riadky = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < riadky.size(); ++i) {
        const QString &r = riadky[i];
        const int cislo = i + 1;
        if (r.isEmpty())
            continue;
        auto chyba = [&](const QString &co) {
            if (format)
                *format << QStringLiteral("line %1: %2: %3").arg(cislo).arg(co, r.left(60));
        };
        if (r.contains(QLatin1Char('\n')) || r.contains(QLatin1Char('\r'))) {
            chyba(QStringLiteral("a line break that is not CR LF joins lines"));
            continue;
        }
        const qsizetype tab = r.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            chyba(QStringLiteral("no TAB between the text and its translation"));
            continue;
        }
        // The text keeps its exact spacing, because it must equal the source text; only the
        // translation is trimmed, and any further TAB stays inside it.
        RiadokPrekladu riadok{cislo, r.left(tab), r.mid(tab + 1).trimmed()};
        if (riadok.preklad.isEmpty())
            chyba(QStringLiteral("empty translation"));
        // A later line for the same text is reported and dropped, and the first line stays.
        if (videne.contains(riadok.text)) {
            chyba(QStringLiteral("the text has an earlier line, this one never counts"));
            continue;
        }
        videne.insert(riadok.text);
        out << riadok;
    }
    return out;
}

VysledokKontroly SkontrolovatPreklad(const QStringList &texty, const QByteArray &subor)
{
    VysledokKontroly v;
    const QList<RiadokPrekladu> riadky = RiadkyPrekladu(subor, &v.format);
    QSet<QString> kluce;
    for (const RiadokPrekladu &r : riadky)
        kluce.insert(r.text);
    const QSet<QString> zobrazene(texty.begin(), texty.end());
    // Missing texts keep the order of texty and appear once, even when listed twice.
    for (const QString &t : texty)
        if (!kluce.contains(t) && !v.chybajuce.contains(t))
            v.chybajuce << t;
    for (const RiadokPrekladu &r : riadky) {
        if (!zobrazene.contains(r.text))
            v.nadbytocne << QStringLiteral("line %1: %2").arg(r.cislo).arg(r.text);
        // Parameters are compared only when a translation exists. The text "~!1 of ~!2" translated
        // as "~!1" reports "~!1 ~!2 -> ~!1".
        if (!r.preklad.isEmpty() && parametre(r.text) != parametre(r.preklad))
            v.parametre << QStringLiteral("line %1: %2 -> %3")
                               .arg(r.cislo)
                               .arg(parametre(r.text).join(QLatin1Char(' ')), parametre(r.preklad).join(QLatin1Char(' ')));
    }
    return v;
}

QString VysledokKontroly::popis() const
{
    QStringList out;
    for (const QString &t : chybajuce)
        out << QStringLiteral("no translation: ") + t;
    for (const QString &t : nadbytocne)
        out << QStringLiteral("text no longer shown: ") + t;
    for (const QString &t : parametre)
        out << QStringLiteral("parameters differ: ") + t;
    for (const QString &t : format)
        out << QStringLiteral("unusable: ") + t;
    // Missing, surplus, parameter and format findings are listed in that order, one per line.
    return out.join(QLatin1Char('\n'));
}
