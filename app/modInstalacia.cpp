/*
 * Decides whether the program runs installed or portable, and prepares the per-user configuration
 * folder of an installed one. The path-based JeNainstalovanyProgram gathers three facts about the
 * program folder and hands them to the pure overload. PripravitKonfiguracnyAdresar creates the
 * folder and copies the protocol templates named by SablonyProtokolu. Before the first settings
 * file exists, it also copies one localization. It collects every copy error instead of stopping
 * at the first.
 */
#include "app/modInstalacia.h"

#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {


// Normalizes a folder path so that callers can append file names directly: "a/b/../c" becomes
// "a/c/".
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
    // An existing target is never overwritten, and a missing source is not an error; both cases
    // return an empty message.
    if (QFileInfo::exists(ciel) || !QFileInfo(zdroj).isFile())
        return QString();
    QFile f(zdroj);
    if (!f.copy(ciel))
        return SpravaSuboru(NA_PREKLAD("Chyba bola počas kopírovania súboru"), zdroj + kCrLf + ciel, f.errorString());
    // Owner read and write, group and others read only, replacing whatever permissions the copy
    // carried over.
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
    // A settings file beside the program always means portable: (false, false, true) is portable,
    // while (false, false, false) and (false, true, true) are installed.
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
    // For a program in /usr/bin this checks /usr/share/tebo/.
    const QString dir = sLomkou(adresarProgramu + QStringLiteral("/../share/tebo"));
    return QFileInfo(dir).isDir() ? dir : QString();
}

QString KonfiguracnyAdresar()
{
    return sLomkou(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tebo"));
}

QString PripravitKonfiguracnyAdresar(const QString &adresar, const QString &zdroj, const QStringList &jazyky,
                                     QString *jazyk)
{
    if (jazyk)
        jazyk->clear();
    const QString ciel = sLomkou(adresar);
    // The language follows the system only until the program has run once.
    const bool prvyStart = !QFileInfo::exists(ciel + NazovProgramu() + QStringLiteral(".ini"));
    if (!QDir().mkpath(ciel))
        return SpravaSuboru(NA_PREKLAD("Nie je možné vytvoriť adresár"), ciel);
    if (zdroj.isEmpty())
        return QString();
    const QString z = sLomkou(zdroj);
    QStringList chyby;
    for (const QString &s : SablonyProtokolu()) {
        const QString e = skopirovatAkChyba(z + s, ciel + s);
        if (!e.isEmpty())
            chyby << e;
    }
    // Slovak is the program's own language and needs no file; a language
    // that ships none gets English, which more people read than Slovak.
    const QString lokalizacia = QStringLiteral("lokalizacia.txt");
    const auto dodany = [&](const QString &kod) {
        return QFileInfo(z + QStringLiteral("translations/") + kod + QLatin1Char('/') + lokalizacia).isFile();
    };
    QString zvoleny;
    bool cudzi = false;
    // The list is empty after the first start, so no language is chosen then. The first code that
    // is Slovak, C or POSIX stops the search; for ["de-AT", "sk"] with no German shipped, the loop
    // stops at "sk" and English is then taken.
    for (QString kod : prvyStart ? jazyky : QStringList()) {
        // "de-AT" becomes "de_AT" with base "de", and the full code is preferred over the base
        // when both are shipped.
        kod.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString zaklad = kod.section(QLatin1Char('_'), 0, 0).toLower();
        if (zaklad.isEmpty() || zaklad == QLatin1String("sk") || zaklad == QLatin1String("c")
            || zaklad == QLatin1String("posix"))
            break;
        cudzi = true;
        if (dodany(kod) || dodany(zaklad)) {
            zvoleny = dodany(kod) ? kod : zaklad;
            break;
        }
    }
    if (zvoleny.isEmpty() && cudzi && dodany(QStringLiteral("en")))
        zvoleny = QStringLiteral("en");
    // A localization already in the folder is kept, and *jazyk stays empty.
    if (!zvoleny.isEmpty() && !QFileInfo::exists(ciel + lokalizacia)) {
        const QString e = skopirovatAkChyba(z + QStringLiteral("translations/") + zvoleny + QLatin1Char('/') + lokalizacia,
                                            ciel + lokalizacia);
        if (!e.isEmpty())
            chyby << e;
        else if (jazyk)
            *jazyk = zvoleny;
    }
    return chyby.join(kCrLf);
}
