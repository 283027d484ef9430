/*
 * Holds the loaded translation table in one static string and translates the program's Slovak
 * texts through it. NacitajLokalizaciu fills the table. LokalizujText passes each text to the
 * recorder, looks it up with PrelozitPodlaTabulky, and then expands the "~@" and "~!n" markers.
 * Whether a table is loaded also picks the fallback locale for numbers when the system gives the C
 * locale. Until a table is loaded, and after a failed load, texts pass through unchanged.
 */
#include "platform/modLokalizacia2_0.h"

#include "platform/claLuReport1_4Interface.h"
#include "platform/BoundedFile.h"
#include "platform/Win1250Codec.h"

#include <QLocale>

namespace {

QString &lokalizacnyText()
{
    static QString text;
    return text;
}

std::function<void(const QString &)> &zaznamnik()
{
    static std::function<void(const QString &)> z;
    return z;
}

// Every text of the program with its translation is far below this.
constexpr qint64 kMaxSize = 8 * 1024 * 1024;

QString parameterText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString t = QString::number(v.toDouble(), 'g', 15);
        // This uses the system locale's decimal point, not MiestneNastavenia, so under a Slovak
        // locale 2.5 becomes "2,5".
        t.replace(QLatin1Char('.'), QLocale().decimalPoint());
        return t;
    }
    default:
        return v.toString();
    }
}

} // namespace

const QString kCrLf = QStringLiteral("\r\n");

QLocale MiestneNastavenia()
{
    const QLocale l;
    if (l.language() != QLocale::C)
        return l;
    // With no table loaded the program speaks Slovak; with a table loaded, English.
    return lokalizacnyText().isEmpty() ? QLocale(QLocale::Slovak, QLocale::Slovakia)
                                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString CisloSoSkupinami(qint64 n)
{
    QLocale l = MiestneNastavenia();
    // The flag is cleared so the grouping shows even where the locale's options would omit it.
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(n);
}

QString CisloSDesatinami(double hodnota, int desatinne)
{
    return MiestneNastavenia().toString(hodnota, 'f', desatinne);
}

QString SpravaSuboru(const char *text, const QString &subor)
{
    return LokalizujText(QString::fromUtf8(text)) + kCrLf + subor;
}

QString SpravaSuboru(const char *text, const QString &subor, const QString &dovod)
{
    return SpravaSuboru(text, subor) + kCrLf + dovod;
}

// The table in its loaded form: CR LF + the file's text + CR LF.
static QString tabulkaZoSuboru(const BoundedFile &f)
{
    const QString content = Win1250Codec::toUnicode(f.data());
    // The surrounding CR LF pairs let the first and last entries be found as CR LF + text + tab
    // and end at a CR LF, like every other entry. Empty content stays empty, which means no table.
    return content.isEmpty() ? QString() : kCrLf + content + kCrLf;
}

QString NacitatTabulkuPrekladu(const QString &path)
{
    const BoundedFile f = BoundedFile::read(path, kMaxSize);
    return f.ok() ? tabulkaZoSuboru(f) : QString();
}

bool NacitajLokalizaciu(const QString &path, QString *chyba)
{
    QString &text = lokalizacnyText();
    // Clearing first means a missing or failed load leaves no earlier table behind.
    text.clear();
    const BoundedFile f = BoundedFile::read(path, kMaxSize);
    if (f.status() == BoundedFile::Missing)
        return true;
    if (!f.ok()) {
        if (chyba)
            *chyba = SpravaSuboru(NA_PREKLAD("Nie je možné načítať súbor"), path, LokalizujText(f.reason()));
        return false;
    }
    text = tabulkaZoSuboru(f);
    return true;
}

void NastavitZaznamnikTextov(std::function<void(const QString &)> z)
{
    zaznamnik() = std::move(z);
}

QString PrelozitPodlaTabulky(const QString &table, const QString &text)
{
    if (table.isEmpty() || text.isEmpty())
        return text;
    // Example: with the table "\r\nSubor\tFile\r\n", the needle "\r\nSubor\t" is found at 0. The
    // translation runs from 8 to the CR LF at 12 and gives "File". The tab requires a whole-line
    // match, so a text that is only the start of a longer entry does not match it.
    const QString needle = kCrLf + text + QLatin1Char('	');
    const qsizetype at = table.indexOf(needle);
    if (at < 0)
        return text;
    const qsizetype from = at + needle.size();
    qsizetype end = table.indexOf(kCrLf, from);
    if (end < 0)
        end = table.size();
    const QString translation = table.mid(from, end - from).trimmed();
    return translation.isEmpty() ? text : translation;
}

QString LokalizacnyText()
{
    return lokalizacnyText();
}

QString LokalizujText(const QString &text, const QVariantList &params)
{
    if (text.isEmpty())
        return QString();
    if (zaznamnik())
        zaznamnik()(text);
    QString result = PrelozitPodlaTabulky(lokalizacnyText(), text);
    // The replacement comes after the lookup, so translated texts may use "~@" as well.
    result.replace(QLatin1String("~@"), kCrLf);
    if (params.isEmpty())
        return result;

    // One pass, so that a parameter's own text is never scanned for markers,
    // and "~!1" never eats the start of "~!10".
    QString out;
    out.reserve(result.size());
    for (qsizetype i = 0; i < result.size();) {
        if (result[i] == QLatin1Char('~') && i + 2 < result.size() && result[i + 1] == QLatin1Char('!')
            && result[i + 2].isDigit()) {
            qsizetype j = i + 2;
            while (j < result.size() && result[j].isDigit())
                ++j;
            bool ok = false;
            const int n = result.mid(i + 2, j - i - 2).toInt(&ok);
            // Example: "~!12" with only 3 parameters is out of range. Its '~' is copied, and the
            // following characters are copied one at a time as plain text.
            if (ok && n >= 1 && n <= params.size()) {
                out += parameterText(params[n - 1]);
                i = j;
                continue;
            }
        }
        out += result[i];
        ++i;
    }
    return out;
}

void LokalizujReport(_claLuReport1_4 *report)
{
    if (!report)
        return;
    // Both go through LokalizujText, so the recorder sees them too.
    report->put_Caption(LokalizujText(report->get_Caption()));
    QStringList texts = report->get_ButtonTexts();
    for (QString &t : texts)
        t = LokalizujText(t);
    report->put_ButtonTexts(texts);
}
