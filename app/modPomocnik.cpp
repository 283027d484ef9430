/*
 * Answers the Help menu's two questions without any window: where the operator's guide page lies,
 * and what the About text says. SuborPrirucky searches the application folder, the shared data
 * folder and the program folder in that order. It returns the first page that exists, or else a
 * path for a message. TextOPrograme gathers the version and licences, plus the places of the
 * settings, journals, backups and serial log, from the settings and AdresarAplikacie.
 */
#include "app/modPomocnik.h"

#include "app/modInstalacia.h"
#include "app/modMain.h"
#include "platform/modLokalizacia2_0.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString cesta(const QString &subor)
{
    // Absolute and normalized, so the paths shown carry no "../".
    return QDir::cleanPath(QFileInfo(subor).absoluteFilePath());
}

} // namespace

QString SuborPrirucky(const QString &jazyk)
{
    // Only "en" selects the English guide; "de" or an empty code gives the Slovak one.
    const QString stranka = QStringLiteral("help/%1/index.html")
                                .arg(jazyk == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("sk"));
    QString program;
    if (QCoreApplication::instance())
        program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString zdielany = program.isEmpty() ? QString() : ZdielanyAdresar(program);
    // A portable folder carries its own guide; an installed or built program
    // has it among its shared files.
    QStringList kandidati;
    if (!AdresarAplikacie.isEmpty())
        kandidati << AdresarAplikacie + stranka;
    if (!zdielany.isEmpty())
        kandidati << zdielany + stranka;
    if (!program.isEmpty())
        kandidati << program + stranka;
    for (const QString &k : std::as_const(kandidati))
        if (QFileInfo(k).isFile())
            return cesta(k);
    // When no page exists anywhere, the shared folder's path is preferred, then the application
    // folder's, then the program folder's.
    if (!zdielany.isEmpty())
        return cesta(zdielany + stranka);
    return cesta((AdresarAplikacie.isEmpty() ? program : AdresarAplikacie) + stranka);
}

QString TextOPrograme(const QString &databaza)
{
    QStringList r;
    r << TitulAplikacie() + QStringLiteral(" v%1.%2").arg(TEBO_VERSION_MAJOR).arg(TEBO_VERSION_MINOR);
    r << QString();
    r << LokalizujText(QStringLiteral("Súčasti a ich licencie:"));
    r << QStringLiteral("Qt %1 — LGPL 3").arg(QLatin1String(qVersion()));
    r << QStringLiteral("pugixml — MIT");
    r << LokalizujText(QStringLiteral("knižnica OWFS (libow) — GPL 2"));
    r << QString();
    // Before the settings file name is set, the default name inside the application folder is
    // shown.
    const QString ini = Ini.FileName().isEmpty() ? AdresarAplikacie + QStringLiteral("tebo.ini") : Ini.FileName();
    r << LokalizujText(QStringLiteral("Nastavenia: ~!1"), {cesta(ini)});
    r << LokalizujText(QStringLiteral("Denník zmien: NÁZOV.qz.xml.dennik vedľa každej databázy"));
    if (!databaza.isEmpty())
        r << LokalizujText(QStringLiteral("Denník otvorenej databázy: ~!1"), {cesta(databaza + QStringLiteral(".dennik"))});
    const QString zalohy = Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR")).trimmed();
    if (zalohy.isEmpty()) {
        r << LokalizujText(QStringLiteral("Zálohy: nerobia sa (v nastaveniach nie je zadaný priečinok záloh)"));
    } else {
        bool ok = false;
        // A BACKUP_KEEP that is missing, not a number or not positive is shown as 10: "0" or "x"
        // gives 10, "5" gives 5.
        const int ponechat = Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_KEEP")).trimmed().toInt(&ok);
        // A relative backup folder is shown resolved against the application folder.
        r << LokalizujText(QStringLiteral("Zálohy: ~!1 (ponechá sa ~!2 najnovších z každej databázy)"),
                           {QDir::cleanPath(QDir(AdresarAplikacie).absoluteFilePath(zalohy)), ok && ponechat > 0 ? ponechat : 10});
    }
    r << LokalizujText(QStringLiteral("Záznam komunikácie sériových liniek: ~!1 (keď je v nastaveniach zapnuté DEBUG_FILE_ON)"),
                       {QDir::cleanPath(QFileInfo(ini).absolutePath()) + QStringLiteral("/DEBUG_*/")});
    return r.join(kCrLf);
}
