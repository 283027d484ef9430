/*
 * Chooses, installs and loads the program's language. ZvolitJazyk reads the chosen translation
 * from the folder AdresarPrekladov finds. It backs up a user-edited lokalizacia.txt that matches
 * no shipped file, writes the new file atomically and records the code in the settings.
 * JazykProgramu reads that choice back at start, and NacitatPrekladyQt installs the translators
 * for it. Those translators are kept in a function-local static list, so each call can remove the
 * previous ones first.
 */
#include "app/modJazyk.h"

#include "app/claPrekladKomponentu.h"
#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "platform/BoundedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSaveFile>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

const QString kSekcia = QStringLiteral("MAIN");
const QString kKlucJazyk = QStringLiteral("LANGUAGE");
const QString kSubor = QStringLiteral("lokalizacia.txt");
// A translation file larger than this is no translation.
constexpr qint64 kMaxVelkost = 16 * 1024 * 1024;

// QCoreApplication::installTranslator does not take ownership, so this list keeps the installed
// translators alive until they are removed.
std::vector<std::unique_ptr<QTranslator>> &prekladyQt()
{
    static std::vector<std::unique_ptr<QTranslator>> t;
    return t;
}

bool citat(const QString &path, QByteArray *data)
{
    // Fails for a missing, unreadable or oversized file, and leaves *data untouched then.
    const BoundedFile f = BoundedFile::read(path, kMaxVelkost);
    if (!f.ok())
        return false;
    *data = f.data();
    return true;
}

// True when the content is one of the translations the program ships.
bool jeDodanyPreklad(const QByteArray &obsah, const QString &adresarPrekladov)
{
    if (adresarPrekladov.isEmpty())
        return false;
    const QDir d(adresarPrekladov);
    // Compares byte for byte with each language folder's lokalizacia.txt; an unreadable one simply
    // does not match.
    const QStringList jazyky = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &j : jazyky) {
        QByteArray dodany;
        if (citat(d.filePath(j + QLatin1Char('/') + kSubor), &dodany) && dodany == obsah)
            return true;
    }
    return false;
}

// Moves a user's own file aside under the first free backup name; a backup
// with the same content already keeps it.
bool zalohovat(const QString &subor, const QByteArray &obsah, QString *chyba)
{
    // Tries .bak, .bak2 and so on up to .bak999. For example, when .bak holds other content and
    // .bak2 is free, the file is renamed to .bak2.
    for (int i = 1; i < 1000; ++i) {
        const QString zaloha = subor + QStringLiteral(".bak") + (i == 1 ? QString() : QString::number(i));
        if (QFileInfo::exists(zaloha)) {
            QByteArray stara;
            // When an identical backup already exists, the original is deleted instead of being
            // stored twice; a backup that differs or cannot be read is passed over.
            if (citat(zaloha, &stara) && stara == obsah) {
                QFile f(subor);
                if (f.remove())
                    return true;
                *chyba = SpravaSuboru(NA_PREKLAD("Chyba bola počas vymazania súboru"), subor, f.errorString());
                return false;
            }
            continue;
        }
        QFile f(subor);
        if (f.rename(zaloha))
            return true;
        *chyba = SpravaSuboru(NA_PREKLAD("Chyba bola počas archivácie súboru"), subor, f.errorString());
        return false;
    }
    *chyba = SpravaSuboru(NA_PREKLAD("Chyba bola počas archivácie súboru"), subor);
    return false;
}

QString jazykLokality(const QLocale &l)
{
    // C and AnyLanguage locales give an empty code so that the caller falls back; "de_AT" gives
    // "de".
    if (l.language() == QLocale::C || l.language() == QLocale::AnyLanguage)
        return QString();
    return l.name().section(QLatin1Char('_'), 0, 0).toLower();
}

} // namespace

QString AdresarPrekladov()
{
    // A set variable decides alone: a folder that does not exist gives empty, and the other places
    // are not tried.
    const QString inde = qEnvironmentVariable("TEBO_TRANSLATIONS");
    if (!inde.isEmpty())
        return QFileInfo(inde).isDir() ? QDir::cleanPath(QFileInfo(inde).absoluteFilePath()) : QString();
    // A portable application folder carries its own.
    if (!AdresarAplikacie.isEmpty() && QFileInfo(AdresarAplikacie + QStringLiteral("translations")).isDir())
        return QDir::cleanPath(AdresarAplikacie + QStringLiteral("translations"));
    if (!QCoreApplication::instance())
        return QString();
    const QString program = QCoreApplication::applicationDirPath();
    for (const QString &kandidat : {program + QStringLiteral("/../share/tebo/translations"),
                                    program + QStringLiteral("/translations")}) {
        const QFileInfo fi(kandidat);
        if (fi.isDir())
            return QDir::cleanPath(fi.absoluteFilePath());
    }
    return QString();
}

QString JazykProgramu()
{
    // Without a file every text is Slovak, whatever the key says.
    if (!QFileInfo::exists(AdresarAplikacie + kSubor))
        return QStringLiteral("sk");
    // When the file is present, an empty key or "sk" falls through to the system language, because
    // the file means a non-Slovak language is in use.
    const QString kluc = Ini.IniString(kSekcia, kKlucJazyk).trimmed().toLower();
    if (!kluc.isEmpty() && kluc != QLatin1String("sk"))
        return kluc;
    const QString system = jazykLokality(QLocale::system());
    // A German system gives "de"; a Slovak or C system gives "en".
    return system.isEmpty() || system == QLatin1String("sk") ? QStringLiteral("en") : system;
}

bool NacitatPrekladyQt(const QString &jazyk)
{
    auto &preklady = prekladyQt();
    // Each call starts from scratch, so switching languages never stacks translators.
    for (auto &t : preklady)
        QCoreApplication::removeTranslator(t.get());
    preklady.clear();
    // The report component's messages, in every language.
    auto komponent = std::make_unique<claPrekladKomponentu>();
    QCoreApplication::installTranslator(komponent.get());
    preklady.push_back(std::move(komponent));
    // English and an empty code need only the component translator. Otherwise the return value
    // tells whether Qt's qtbase file for the language was found.
    if (jazyk.isEmpty() || jazyk == QLatin1String("en"))
        return true;
    auto t = std::make_unique<QTranslator>();
    // Looks for qtbase_<language>.qm in Qt's translations folder; on failure the component
    // translator stays installed.
    if (!t->load(QLocale(jazyk), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(t.get());
    preklady.push_back(std::move(t));
    return true;
}

bool ZvolitJazyk(const QString &jazyk, const QString &adresarAplikacie, const QString &adresarPrekladov,
                 QString *chyba)
{
    QString dummy;
    if (!chyba)
        chyba = &dummy;
    chyba->clear();
    const QString kod = jazyk.trimmed().toLower();
    QString appDir = adresarAplikacie;
    if (!appDir.endsWith(QLatin1Char('/')))
        appDir += QLatin1Char('/');
    const QString ciel = appDir + kSubor;

    QByteArray novy;
    const bool slovencina = kod == QLatin1String("sk");
    if (!slovencina) {
        // Without any translations folder the message names where the
        // application folder would carry one.
        const QString zdroj = QDir(adresarPrekladov.isEmpty() ? appDir + QStringLiteral("translations") : adresarPrekladov)
                                  .absoluteFilePath(kod + QLatin1Char('/') + kSubor);
        // An empty code or a missing translations folder fails like a missing file, before
        // anything in the application folder is touched.
        if (kod.isEmpty() || adresarPrekladov.isEmpty() || !citat(zdroj, &novy)) {
            *chyba = SpravaSuboru(NA_PREKLAD("Neexistuje súbor"), zdroj);
            return false;
        }
    }

    if (QFileInfo::exists(ciel)) {
        QByteArray terajsi;
        if (!citat(ciel, &terajsi)) {
            *chyba = SpravaSuboru(NA_PREKLAD("Nie je možné načítať súbor"), ciel);
            return false;
        }
        // When the same content is already in place, only the settings key is updated.
        if (!slovencina && terajsi == novy) {
            ZapisatJazyk(kod);
            return true;
        }
        // A user-edited file is moved aside for any language, Slovak included. A shipped file is
        // deleted for Slovak and otherwise overwritten below.
        if (!jeDodanyPreklad(terajsi, adresarPrekladov)) {
            if (!zalohovat(ciel, terajsi, chyba))
                return false;
        } else if (slovencina) {
            QFile f(ciel);
            if (!f.remove()) {
                *chyba = SpravaSuboru(NA_PREKLAD("Chyba bola počas vymazania súboru"), ciel, f.errorString());
                return false;
            }
        }
    }

    if (!slovencina) {
        // QSaveFile replaces the target only on commit, so a failed write leaves no half-written
        // lokalizacia.txt.
        QSaveFile f(ciel);
        if (!f.open(QIODevice::WriteOnly) || f.write(novy) != novy.size() || !f.commit()) {
            *chyba = SpravaSuboru(NA_PREKLAD("Chyba bola počas zápisu do súboru"), ciel, f.errorString());
            return false;
        }
    }
    ZapisatJazyk(kod);
    return true;
}

void ZapisatJazyk(const QString &jazyk)
{
    Ini.setIniString(kSekcia, kKlucJazyk, jazyk.trimmed().toLower());
}
