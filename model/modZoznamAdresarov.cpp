/*
 * Handles the list of search folders. RozobratZoznamAdresarov splits the text into lines, strips
 * the "+" marker and resolves each entry through CestaAdresara against the application directory.
 * CitatelnaPolozka and ChybajuceAdresare work from its result. Loading and saving use the same
 * rule, so each reads what the other writes: a UTF-8 byte order mark means UTF-8, and no mark
 * means Windows-1250.
 */
#include "model/modZoznamAdresarov.h"

#include "platform/BoundedFile.h"
#include "platform/modLokalizacia2_0.h"
#include "platform/Win1250Codec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
// A folder list is a few lines; anything far larger is not one.
constexpr qint64 kMaxVelkost = 1024 * 1024;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
} // namespace

QString PredvolenyZoznamAdresarov()
{
    return QStringLiteral("+.");
}

QString SuborZoznamuAdresarov(const QString &adresarAplikacie)
{
    // Plain concatenation: adresarAplikacie must already end with a separator.
    return adresarAplikacie + QStringLiteral("searchdirs.txt");
}

QString CestaAdresara(const QString &zapis, const QString &adresarAplikacie)
{
    // absoluteFilePath leaves an absolute entry as it is and joins a relative one. For example,
    // "." with "/opt/tebo/" becomes "/opt/tebo/.", and cleanPath turns that into "/opt/tebo".
    const QString cesta = QDir::cleanPath(QDir(adresarAplikacie).absoluteFilePath(zapis));
    return cesta;
}

QList<PolozkaZoznamuAdresarov> RozobratZoznamAdresarov(const QString &zoznam, const QString &adresarAplikacie)
{
    QList<PolozkaZoznamuAdresarov> polozky;
    // CR LF comes first so that it splits once; any empty pieces would be skipped below anyway.
    static const QRegularExpression koniecRiadku(QStringLiteral("\r\n|\r|\n"));
    const QStringList riadky = zoznam.split(koniecRiadku);
    for (const QString &r : riadky) {
        QString zapis = r.trimmed();
        bool podadresare = false;
        if (zapis.startsWith(QLatin1Char('+'))) {
            podadresare = true;
            // A "+" followed only by spaces leaves an empty entry, which is dropped like a blank
            // line.
            zapis = zapis.mid(1).trimmed();
        }
        if (zapis.isEmpty())
            continue;
        polozky.append({zapis, podadresare, CestaAdresara(zapis, adresarAplikacie)});
    }
    return polozky;
}

QString CitatelnaPolozka(const PolozkaZoznamuAdresarov &polozka)
{
    const QString cesta = QDir::toNativeSeparators(polozka.cesta);
    if (!polozka.podadresare)
        return cesta;
    return LokalizujText(QStringLiteral("~!1 (aj podpriečinky)"), {cesta});
}

QStringList ChybajuceAdresare(const QString &zoznam, const QString &adresarAplikacie)
{
    QStringList chybajuce;
    // A path that exists but is a file counts as missing too; it is reported in its written form.
    for (const PolozkaZoznamuAdresarov &p : RozobratZoznamAdresarov(zoznam, adresarAplikacie))
        if (!QFileInfo(p.cesta).isDir())
            chybajuce << p.zapis;
    return chybajuce;
}

QString NacitatZoznamAdresarov(const QString &subor)
{
    const BoundedFile f = BoundedFile::read(subor, kMaxVelkost);
    // Any failure gives an empty text, the same as an empty file.
    if (!f.ok())
        return QString();
    const QByteArray &obsah = f.data();
    if (obsah.startsWith(kUtf8Bom))
        return QString::fromUtf8(obsah.mid(kUtf8Bom.size()));
    // Without a byte order mark, a file in UTF-8 is also read as Windows-1250.
    return Win1250Codec::toUnicode(obsah);
}

bool UlozitZoznamAdresarov(const QString &subor, const QString &zoznam)
{
    bool vsetkoIde = true;
    for (const QChar c : zoznam)
        if (!Win1250Codec::canEncode(c)) {
            vsetkoIde = false;
            break;
        }
    // A list that fits Windows-1250 is written without a mark. Otherwise the mark is prepended so
    // that loading picks UTF-8.
    const QByteArray obsah = vsetkoIde ? Win1250Codec::fromUnicode(zoznam) : kUtf8Bom + zoznam.toUtf8();
    QSaveFile f(subor);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels the temporary file, so the previous list stays in place.
    if (f.write(obsah) != obsah.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
