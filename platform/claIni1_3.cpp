/*
 * Reads and writes typed settings in an INI file through PrivateProfile, with one file access per
 * call and no cache. Strings are the base: booleans, numbers and date-times are formatted into
 * them or parsed from them. Each failed write or delete goes to zapisZlyhal, which shows one
 * message until setFileName clears its flag. An empty file name makes reads give empty text and
 * makes writes do nothing.
 */
#include "platform/claIni1_3.h"

#include "platform/modLokalizacia2_0.h"
#include "platform/NumberText.h"
#include "platform/PrivateProfile.h"
#include "platform/UiDialogs.h"

#include <QLocale>

namespace {
constexpr int kMaxValueLength = 254;
}

claIni1_3::claIni1_3()
{
    // Formatting 1.1 in the current locale gives "1,1" or "1.1", and the second character is the
    // separator. A result shorter than that falls back to '.'.
    const QString s = QLocale().toString(1.1, 'f', 1);
    m_decimalSeparator = s.size() > 1 ? s.at(1) : QLatin1Char('.');
}

// Writes go to the file at once, so nothing is pending here.
claIni1_3::~claIni1_3() = default;

QString claIni1_3::IniString(const QString &SectionName, const QString &Keyname) const
{
    if (m_fileName.isEmpty())
        return QString();
    // The cut to 254 characters matches the length test in IniStringReadsBack.
    return PrivateProfile::read(m_fileName, SectionName, Keyname).left(kMaxValueLength);
}

void claIni1_3::zapisZlyhal(const QString &dovod)
{
    // Once: a settings file that cannot be written fails every write.
    if (m_zapisNahlaseny)
        return;
    m_zapisNahlaseny = true;
    UiDialogs::message(LokalizujText(QStringLiteral("Nastavenia nie je možné uložiť do súboru")) + QStringLiteral("\r\n")
                           + m_fileName + QStringLiteral("\r\n") + LokalizujText(dovod),
                       UiDialogs::Ok, UiDialogs::Exclamation);
}

void claIni1_3::setIniString(const QString &SectionName, const QString &Keyname, const QString &value)
{
    QString dovod;
    if (!m_fileName.isEmpty() && !PrivateProfile::write(m_fileName, SectionName, Keyname, value, &dovod))
        zapisZlyhal(dovod);
}

bool claIni1_3::IniStringReadsBack(const QString &value)
{
    return value.size() <= kMaxValueLength && PrivateProfile::readsBack(value);
}

bool claIni1_3::IniBool(const QString &SectionName, const QString &Keyname) const
{
    // Trimmed and upper-cased, so " yes " and "a" read as true. Anything else, including an absent
    // key, reads as false.
    const QString t = IniString(SectionName, Keyname).trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("Y")
        || t == QLatin1String("ANO") || t == QLatin1String("A");
}

void claIni1_3::setIniBool(const QString &SectionName, const QString &Keyname, bool value)
{
    setIniString(SectionName, Keyname, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

double claIni1_3::IniNumeric(const QString &SectionName, const QString &Keyname) const
{
    double v = 0;
    // Text that NumberText::decimal cannot parse reads as 0, the same as an absent key.
    return NumberText::decimal(IniString(SectionName, Keyname), &v) ? v : 0.0;
}

void claIni1_3::setIniNumeric(const QString &SectionName, const QString &Keyname, double value)
{
    // The value is written with 15 significant digits and the locale's separator, so 2.5 becomes
    // "2,5" where the separator is a comma.
    QString t = QString::number(value, 'g', 15);
    t.replace(QLatin1Char('.'), m_decimalSeparator);
    setIniString(SectionName, Keyname, t);
}

QDateTime claIni1_3::ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0));
}

QDateTime claIni1_3::IniDateTime(const QString &SectionName, const QString &Keyname, bool *ok) const
{
    const QString t = IniString(SectionName, Keyname);
    // *ok stays true for an empty value, which is not an error.
    if (ok)
        *ok = true;
    if (t.isEmpty())
        return ZeroDateTime();
    // The positions are fixed as yyyyMMddHHmmss. A shorter text leaves a part empty, which fails
    // toInt and makes the read fail. Characters after the fourteenth are ignored.
    auto part = [&](int from, int len, bool *good) { return t.mid(from, len).toInt(good); };
    bool g[6];
    const int y = part(0, 4, &g[0]), mo = part(4, 2, &g[1]), d = part(6, 2, &g[2]);
    const int h = part(8, 2, &g[3]), mi = part(10, 2, &g[4]), s = part(12, 2, &g[5]);
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    const bool good = g[0] && g[1] && g[2] && g[3] && g[4] && g[5] && date.isValid() && time.isValid();
    if (!good) {
        if (ok)
            *ok = false;
        return QDateTime();
    }
    return QDateTime(date, time);
}

void claIni1_3::setIniDateTime(const QString &SectionName, const QString &Keyname, const QDateTime &value)
{
    setIniString(SectionName, Keyname, value.toString(QStringLiteral("yyyyMMddHHmmss")));
}

void claIni1_3::DeleteKey(const QString &SectionName, const QString &Keyname)
{
    QString dovod;
    // A failed delete leads to the same single message as a failed write.
    if (!m_fileName.isEmpty() && !PrivateProfile::deleteKey(m_fileName, SectionName, Keyname, &dovod))
        zapisZlyhal(dovod);
}

void claIni1_3::DeleteSection(const QString &SectionName)
{
    QString dovod;
    if (!m_fileName.isEmpty() && !PrivateProfile::deleteSection(m_fileName, SectionName, &dovod))
        zapisZlyhal(dovod);
}
