/*
 * Reads, keeps and writes one identifier record: its code, lost flag, owner's surname and name,
 * sequence number, floor, flat or office number and notes. ParseXml takes the first child element
 * of each name and, where the reader hands over the element's text as a plain C string, parses
 * that directly instead of decoding. kazdePole fixes which fields are written and in what order.
 * SaveToXmlElem (element tree) and ZapisatXml (streaming writer) both go through it, so they emit
 * the same elements. Codes are kept trimmed and lower-cased, and notes with CR LF breaks.
 */
#include "model/claIdentifikator.h"

#include "model/XmlDokument.h"
#include "model/XmlZapisovac.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// A code as it is stored: ASCII without blanks and capitals, nothing to trim
// or lower. Codes are nearly always plain lower-case hex, and these are taken
// without the case mapping.
template <typename Znak>
bool jeUlozenyKod(const Znak *s, qsizetype n)
{
    // Every unit must be above the space, below 0x80 and not A to Z; an empty range passes.
    // Example: "a1b2" passes, " a1" fails on the blank, "A1" on the capital.
    return std::all_of(s, s + n, [](Znak z) {
        // Made unsigned so that a byte above 0x7F in a char fails the < 0x80 test instead of
        // passing as a negative value.
        const auto c = static_cast<std::make_unsigned_t<Znak>>(z);
        return c > ' ' && c < 0x80 && !(c >= 'A' && c <= 'Z');
    });
}

} // namespace

void claIdentifikator::setKodIdentifikatoraLCase(const QString &v)
{
    // A code already in stored form is kept as given; anything else is trimmed and lowered, so "
    // AB12 " becomes "ab12".
    m_kod = jeUlozenyKod(v.utf16(), v.size()) ? v : v.trimmed().toLower();
}

QString claIdentifikator::SuhrnnyPopis() const
{
    // Each step is trimmed, so a missing part leaves no stray blank. Example: surname "Novak",
    // name "Jan", pc 7 gives "Novak Jan (007)"; pc -7 gives "(-007)". Floor "2" and no number add
    // "[2/]".
    QString s = (m_priezvisko + QLatin1Char(' ') + m_meno).trimmed();
    if (m_pc != 0)
        s = (s + QStringLiteral(" (") + (m_pc < 0 ? QStringLiteral("-") : QString())
             + QStringLiteral("%1").arg(qAbs(qint64(m_pc)), 3, 10, QLatin1Char('0')) + QLatin1Char(')')).trimmed();
    if (!m_poschodie.isEmpty() || !m_cisloBK.isEmpty())
        s = (s + QStringLiteral(" [") + m_poschodie + QLatin1Char('/') + m_cisloBK + QLatin1Char(']')).trimmed();
    // With no name, number, floor or office number the code is shown, so the summary is empty only
    // when the code is.
    return s.isEmpty() ? m_kod : s;
}

QString claIdentifikator::NormalizovatRiadky(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const QChar *s = text.constData();
    // Nothing to do unless some break is not CR LF already.
    for (; i < n; ++i) {
        // The scan stops at a lone LF or a CR not followed by LF. A CR LF pair is stepped over
        // whole. Thus "a\r\nb" reaches the end and comes back unchanged, while "a\nb" stops at
        // index 1.
        if (s[i] == QLatin1Char('\n') || (s[i] == QLatin1Char('\r') && (i + 1 == n || s[i + 1] != QLatin1Char('\n'))))
            break;
        if (s[i] == QLatin1Char('\r'))
            ++i;
    }
    if (i == n)
        return text;
    // At worst every remaining character is a lone break that becomes two, so 2 * n is enough; the
    // string is cut to the written length at the end.
    QString t(2 * n, Qt::Uninitialized);
    QChar *d = t.data();
    std::copy(s, s + i, d);
    d += i;
    for (; i < n; ++i) {
        if (s[i] == QLatin1Char('\r') || s[i] == QLatin1Char('\n')) {
            // A CR LF pair is one break, so "a\r\r\nb" becomes "a\r\n\r\nb": the lone CR and the
            // pair each give one CR LF.
            if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n'))
                ++i;
            *d++ = QLatin1Char('\r');
            *d++ = QLatin1Char('\n');
        } else {
            *d++ = s[i];
        }
    }
    t.truncate(d - t.constData());
    return t;
}

bool claIdentifikator::ParseXml(const XmlUzol &elem, QString *error, XmlZdielaneTexty *texty)
{
    const auto text = [texty](const XmlUzol &e, const char *plain) { return texty ? texty->text(e, plain) : e.text(); };
    // The first element of each name counts.
    enum { Kod, Strateny, Priezvisko, Pc, Meno, Poschodie, CisloBK, Poznamky, Pocet };
    static const char *const names[Pocet] = {"Kod", "Strateny", "Priezvisko", "Pc",
                                             "Meno", "Poschodie", "CisloBK", "Poznamky"};
    XmlUzol found[Pocet];
    const char *plain[Pocet];
    // found and plain are filled per entry of names; a non-null plain entry is used as that
    // element's text without decoding.
    elem.childrenByName(names, Pocet, found, plain);

    bool ok = true;
    if (!found[Kod].isNull()) {
        // A code as stored is ASCII: no UTF-8 decoding, no second look.
        const char *raw = plain[Kod];
        const qsizetype n = raw ? qsizetype(std::strlen(raw)) : 0;
        if (raw && jeUlozenyKod(raw, n))
            m_kod = QString::fromLatin1(raw, n);
        else
            setKodIdentifikatoraLCase(found[Kod].text());
    }
    if (!found[Strateny].isNull()) {
        const char *raw = plain[Strateny];
        // Exactly "1" is taken without building a string; otherwise "true" or "1" in any case,
        // with blanks, set the flag. Any other value leaves the flag as it was.
        if (raw && raw[0] == '1' && raw[1] == 0) {
            m_strateny = true;
        } else {
            const QString t = found[Strateny].text().trimmed().toUpper();
            if (t == QLatin1String("TRUE") || t == QLatin1String("1"))
                m_strateny = true;
        }
    }
    if (!found[Priezvisko].isNull())
        m_priezvisko = text(found[Priezvisko], plain[Priezvisko]);
    if (!found[Pc].isNull()) {
        double v = 0;
        const char *raw = plain[Pc];
        // A value that does not parse changes nothing and keeps ok. A parsed value that
        // wholeNumber rejects for the qint32 range sets ok false and the error, and m_pc keeps its
        // old value.
        if (raw ? NumberText::decimal(raw, qsizetype(std::strlen(raw)), &v) : NumberText::decimal(found[Pc].text(), &v)) {
            qint64 n = 0;
            if (NumberText::wholeNumber(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n)) {
                m_pc = qint32(n);
            } else {
                ok = false;
                if (error)
                    *error = QStringLiteral("Pretečenie");
            }
        }
    }
    if (!found[Meno].isNull())
        m_meno = text(found[Meno], plain[Meno]);
    if (!found[Poschodie].isNull())
        m_poschodie = text(found[Poschodie], plain[Poschodie]);
    if (!found[CisloBK].isNull())
        m_cisloBK = text(found[CisloBK], plain[CisloBK]);
    // Notes always go through the decoded text, not the plain or shared path, and their breaks
    // become CR LF.
    if (!found[Poznamky].isNull())
        m_poznamky = NormalizovatRiadky(found[Poznamky].text());
    return ok;
}

// The fields a record writes, in their order, each where it has a value.
template <typename F>
void claIdentifikator::kazdePole(F pole) const
{
    // The code is written even when empty. A zero sequence number and a false lost flag are not
    // written, and ParseXml reads their absence back as the same defaults.
    pole("Kod", m_kod);
    if (m_strateny)
        pole("Strateny", QStringLiteral("1"));
    if (!m_priezvisko.isEmpty())
        pole("Priezvisko", m_priezvisko);
    if (m_pc != 0)
        pole("Pc", QString::number(m_pc));
    if (!m_meno.isEmpty())
        pole("Meno", m_meno);
    if (!m_poschodie.isEmpty())
        pole("Poschodie", m_poschodie);
    if (!m_cisloBK.isEmpty())
        pole("CisloBK", m_cisloBK);
    if (!m_poznamky.isEmpty())
        pole("Poznamky", m_poznamky);
}

bool claIdentifikator::SaveToXmlElem(XmlDokument &doc, XmlUzol &container) const
{
    bool ok = true;
    kazdePole([&](const char *name, const QString &text) {
        XmlUzol e = doc.createElement(name);
        e.setText(text);
        // Every field is appended even after one fails; ok stays false once any append returns a
        // null node.
        ok = !container.appendChild(e).isNull() && ok;
    });
    return ok;
}

void claIdentifikator::ZapisatXml(XmlZapisovac &zapisovac) const
{
    kazdePole([&zapisovac](const char *name, const QString &text) { zapisovac.prvok(name, text); });
}
