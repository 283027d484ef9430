/*
 * Tests a journal event against the filter's parts, each of which lets everything through when
 * empty or, for dates, invalid. Dates are compared as local calendar days, the code part as a
 * lowercased substring of the event's codes, and the text part case-insensitively against each
 * shown cell.
 */
#include "model/claFilterDennika.h"

#include <QRegularExpression>

bool claFilterDennika::ZodpovedaUdalosti(const QDateTime &cas, const QStringList &kody) const
{
    if (od.isValid() || po.isValid()) {
        // Converted to local time first, so an event late in the UTC day may fall on the next
        // local day.
        const QDate den = cas.toLocalTime().date();
        if ((od.isValid() && den < od) || (po.isValid() && den > po))
            return false;
    }
    return kod.trimmed().isEmpty() || !KodUdalosti(kody).isEmpty();
}

QString claFilterDennika::KodUdalosti(const QStringList &kody) const
{
    const QString hladany = kod.trimmed().toLower();
    if (hladany.isEmpty())
        return QString();
    for (const QString &k : kody)
        if (k.contains(hladany))
            return k;
    return QString();
}

bool claFilterDennika::ZodpovedaTextu(const QStringList &bunky) const
{
    const QString hladany = text.trimmed();
    if (hladany.isEmpty())
        return true;
    for (const QString &b : bunky)
        if (b.contains(hladany, Qt::CaseInsensitive))
            return true;
    return false;
}

bool claFilterDennika::PrecitatDatum(const QString &text, QDate *datum)
{
    static const QRegularExpression tvar(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = tvar.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // A well-formed but impossible day such as 2023-02-30 gives an invalid QDate and returns
    // false, leaving *datum untouched.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return false;
    *datum = d;
    return true;
}
