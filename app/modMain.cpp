/*
 * Holds the application-wide globals and the start-up sequence that fills them. PripravitSpustenie
 * finds the application folder and prepares an installed program's configuration folder. It then
 * fills the globals through PripravitAplikaciu, and only after that picks and loads the language,
 * because JazykProgramu reads the settings file and folder set there. The last-database helpers
 * convert between the stored form and the absolute form relative to AdresarAplikacie.
 */
#include "app/modMain.h"

#include "app/claPrikazovyRiadok.h"
#include "app/modInstalacia.h"
#include "app/modJazyk.h"
#include "platform/modLokalizacia2_0.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"
#include "platform/UiDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

QString AdresarAplikacie;
claIni1_3 Ini;
std::shared_ptr<claZariadenie> Zariadenie = std::make_shared<claZariadenie>();
QString SuborHromadnyProtokolVzor;
QString SuborJednotlivyProtokolVzor;

QString TitulAplikacie()
{
    return QStringLiteral("TEBO");
}

QString NazovProgramu()
{
    QString name;
    // With no application object, or with an empty base name, the name falls back to "tebo".
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("tebo") : name;
}

QString UrcitAdresarAplikacie(const QStringList &arguments, bool *nainstalovany)
{
    if (nainstalovany)
        *nainstalovany = false;
    // Precedence is the command-line option, then TEBO_APPDIR, then the program folder, then the
    // current directory.
    QString dir = claPrikazovyRiadok(arguments).AdresarAplikacie();
    if (dir.isEmpty())
        dir = qEnvironmentVariable("TEBO_APPDIR");
    if (dir.isEmpty() && QCoreApplication::instance()) {
        dir = QCoreApplication::applicationDirPath();
        // Only the program-folder case is checked for installation; a folder given explicitly is
        // used as it stands.
        if (JeNainstalovanyProgram(dir, NazovProgramu())) {
            dir = KonfiguracnyAdresar();
            if (nainstalovany)
                *nainstalovany = true;
        }
    }
    if (dir.isEmpty())
        dir = QDir::currentPath();
    // "./data" given while in /home/u becomes "/home/u/data/".
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

void PripravitAplikaciu(const QString &adresarAplikacie)
{
    AdresarAplikacie = adresarAplikacie;
    if (!AdresarAplikacie.endsWith(QLatin1Char('/')))
        AdresarAplikacie += QLatin1Char('/');
    UiDialogs::setApplicationTitle(TitulAplikacie());
    // The settings file is named after the executable, so a renamed copy keeps separate settings.
    Ini.setFileName(AdresarAplikacie + NazovProgramu() + QStringLiteral(".ini"));
    DowCRCInit();
    QString chyba;
    // A localization that fails to load is reported, but start-up goes on.
    if (!NacitajLokalizaciu(AdresarAplikacie + QStringLiteral("lokalizacia.txt"), &chyba))
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation);
    SuborHromadnyProtokolVzor = AdresarAplikacie + QStringLiteral("hromadny_preberaci_protokol_vzor.rtf");
    SuborJednotlivyProtokolVzor = AdresarAplikacie + QStringLiteral("jednotlivy_preberaci_protokol_vzor.rtf");
}

QString PripravitSpustenie(const QStringList &arguments)
{
    bool nainstalovany = false;
    const QString adresar = UrcitAdresarAplikacie(arguments, &nainstalovany);
    QString chyba;
    QString prvyJazyk;
    if (nainstalovany) {
        // The shipped files come from share/tebo, or from the program's own
        // folder when it is a portable folder that cannot be written.
        const QString program = QCoreApplication::applicationDirPath();
        const QString zdielany = ZdielanyAdresar(program);
        chyba = PripravitKonfiguracnyAdresar(adresar, zdielany.isEmpty() ? program : zdielany,
                                             QLocale::system().uiLanguages(), &prvyJazyk);
    }
    PripravitAplikaciu(adresar);
    // The language taken from the system at the first start is the one the
    // settings dialog shows and Qt's texts follow.
    if (!prvyJazyk.isEmpty())
        ZapisatJazyk(prvyJazyk);
    // Runs after the first start's language may have been written, so that language already takes
    // effect.
    NacitatPrekladyQt(JazykProgramu());
    return chyba;
}

QString ZapisPoslednejDatabazy(const QString &subor)
{
    if (subor.trimmed().isEmpty() || AdresarAplikacie.isEmpty())
        return subor;
    const QString absolutna = QFileInfo(subor).absoluteFilePath();
    const QString vnutri = QDir(AdresarAplikacie).relativeFilePath(absolutna);
    // A path that leaves the folder is stored absolute. With AdresarAplikacie /a/, /a/db/x.qz is
    // stored as "db/x.qz", while /b/x.qz gives "../b/x.qz" and is stored as "/b/x.qz".
    if (vnutri.startsWith(QLatin1String("../")) || vnutri == QLatin1String("..") || QDir::isAbsolutePath(vnutri))
        return absolutna;
    return vnutri;
}

QString CestaPoslednejDatabazy(const QString &zapis)
{
    if (zapis.isEmpty() || QDir::isAbsolutePath(zapis))
        return zapis;
    // A relative entry is resolved against the current application folder, so it follows a folder
    // that has been moved.
    return QDir::cleanPath(QDir(AdresarAplikacie).absoluteFilePath(zapis));
}
