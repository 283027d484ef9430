#include "app/modInstalacia.h"

#include "app/modLokalizacia2_0.h"
#include "app/modMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString sLomkou(QString dir)
{
    dir = QDir::cleanPath(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Copies one shipped file unless the user has one; the copy is the user's
// to edit, whatever the permissions of the shipped file.
QString skopirovatAkChyba(const QString &zdroj, const QString &ciel)
{
    if (QFileInfo::exists(ciel) || !QFileInfo(zdroj).isFile())
        return QString();
    QFile f(zdroj);
    if (!f.copy(ciel))
        return LokalizujText(QStringLiteral("Chyba bola počas kopírovania súboru")) + kCrLf + zdroj + kCrLf + ciel
               + kCrLf + f.errorString();
    QFile::setPermissions(ciel, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return QString();
}

} // namespace

QStringList SablonyProtokolu()
{
    return {QStringLiteral("hromadny_preberaci_protokol_vzor.rtf"),
            QStringLiteral("jednotlivy_preberaci_protokol_vzor.rtf")};
}

bool JeNainstalovanyProgram(bool maNastavenia, bool maZdielanyAdresar, bool zapisovatelny)
{
    return !maNastavenia && (maZdielanyAdresar || !zapisovatelny);
}

bool JeNainstalovanyProgram(const QString &adresarProgramu, const QString &nazovProgramu)
{
    const QString dir = sLomkou(adresarProgramu);
    return JeNainstalovanyProgram(QFileInfo::exists(dir + nazovProgramu + QStringLiteral(".ini")),
                                  !ZdielanyAdresar(dir).isEmpty(), QFileInfo(dir).isWritable());
}

QString ZdielanyAdresar(const QString &adresarProgramu)
{
    const QString dir = sLomkou(adresarProgramu + QStringLiteral("/../share/tebo"));
    return QFileInfo(dir).isDir() ? dir : QString();
}

QString KonfiguracnyAdresar()
{
    return sLomkou(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tebo"));
}

QString PripravitKonfiguracnyAdresar(const QString &adresar, const QString &zdroj, const QStringList &jazyky)
{
    const QString ciel = sLomkou(adresar);
    // The language follows the system only until the program has run once.
    const bool prvyStart = !QFileInfo::exists(ciel + NazovProgramu() + QStringLiteral(".ini"));
    if (!QDir().mkpath(ciel))
        return LokalizujText(QStringLiteral("Nie je možné vytvoriť adresár")) + kCrLf + ciel;
    if (zdroj.isEmpty())
        return QString();
    const QString z = sLomkou(zdroj);
    QStringList chyby;
    for (const QString &s : SablonyProtokolu()) {
        const QString e = skopirovatAkChyba(z + s, ciel + s);
        if (!e.isEmpty())
            chyby << e;
    }
    // Slovak is the program's own language and needs no file.
    const QString lokalizacia = QStringLiteral("lokalizacia.txt");
    for (QString jazyk : prvyStart ? jazyky : QStringList()) {
        jazyk.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (jazyk.isEmpty() || jazyk == QLatin1String("sk") || jazyk.startsWith(QLatin1String("sk_")))
            break;
        const QString subor = z + QStringLiteral("translations/") + jazyk + QLatin1Char('/') + lokalizacia;
        if (QFileInfo(subor).isFile()) {
            const QString e = skopirovatAkChyba(subor, ciel + lokalizacia);
            if (!e.isEmpty())
                chyby << e;
            break;
        }
    }
    return chyby.join(kCrLf);
}
