/*
 * Two timers and a file-system watcher all lead to Skontrolovat: the periodic timer directly, and
 * watcher notices through a short single-shot delay that folds a burst into one check. Each check
 * first points the watch at the open database's current absolute file name, then compares the file
 * with what the database knows, setting the notice text and emitting signals when the file
 * vanished, was changed elsewhere or was reloaded. It ends by listing the folder for
 * synchronisation conflict copies, each offered at most once per object.
 */
#include "app/claSledovanieDatabazy.h"

#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "platform/modLokalizacia2_0.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace {

// Milliseconds between periodic checks, and the delay that gathers a burst of watcher notices into
// one check.
constexpr int kInterval = 3000;
constexpr int kOdklad = 150;

QString textZmeneny()
{
    return LokalizujText(QStringLiteral("Databázu medzičasom zmenil iný program; pri uložení sa zmeny zlúčia."));
}

QString textZmizol(const QString &subor)
{
    return LokalizujText(QStringLiteral("Súbor databázy ~!1 medzičasom vymazal alebo presunul iný program. Údaje "
                                        "zostávajú v okne neuložené."),
                         {subor});
}

QString textNacitany()
{
    return LokalizujText(QStringLiteral("Databázu medzičasom zmenil iný program; je načítaná znova."));
}

} // namespace

claSledovanieDatabazy::claSledovanieDatabazy(QObject *parent) : QObject(parent)
{
    m_kontrola.setInterval(kInterval);
    connect(&m_kontrola, &QTimer::timeout, this, &claSledovanieDatabazy::Skontrolovat);
    m_kontrola.start();
    m_coskoro.setSingleShot(true);
    m_coskoro.setInterval(kOdklad);
    connect(&m_coskoro, &QTimer::timeout, this, &claSledovanieDatabazy::Skontrolovat);
    connect(&m_sledovac, &QFileSystemWatcher::fileChanged, this, &claSledovanieDatabazy::SkontrolovatCoskoro);
    connect(&m_sledovac, &QFileSystemWatcher::directoryChanged, this, &claSledovanieDatabazy::SkontrolovatCoskoro);
}

void claSledovanieDatabazy::setSystemoveUpozornenia(bool zapnute)
{
    m_systemove = zapnute;
    // Clearing m_subor makes sledovat treat the same file as new, so the watch is rebuilt with or
    // without paths as the new setting demands.
    const QString subor = m_subor;
    m_subor.clear();
    sledovat(subor);
}

void claSledovanieDatabazy::SkontrolovatCoskoro()
{
    // Not restarting a running delay means a steady stream of notices cannot postpone the check;
    // it runs at most kOdklad ms after the first notice.
    if (!m_coskoro.isActive())
        m_coskoro.start();
}

void claSledovanieDatabazy::setOznam(const QString &text)
{
    // Emits only on a real change, so repeated checks that find the same state stay silent.
    if (text == m_oznam)
        return;
    m_oznam = text;
    Q_EMIT OznamZmeneny(text);
}

void claSledovanieDatabazy::sledovat(const QString &subor)
{
    // Same file: nothing is reset, only the file path is watched again if it dropped out of the
    // watcher while the file still exists.
    if (subor == m_subor) {
        // A rename over the file ends the watch of the old one.
        if (m_systemove && !subor.isEmpty() && !m_sledovac.files().contains(subor) && QFileInfo::exists(subor))
            m_sledovac.addPath(subor);
        return;
    }
    // A different file: all old paths are dropped and the per-file state reset, so the
    // failed-reload identity and folder identity of the previous file are not reused.
    const QStringList stare = m_sledovac.files() + m_sledovac.directories();
    if (!stare.isEmpty())
        m_sledovac.removePaths(stare);
    m_subor = subor;
    m_zmizol = false;
    m_neuspesne = {};
    m_adresar = {};
    setOznam(QString());
    if (subor.isEmpty() || !m_systemove)
        return;
    // The folder is watched even when the file does not exist yet, so its creation or a rename
    // into place still raises a notice.
    m_sledovac.addPath(QFileInfo(subor).absolutePath());
    if (QFileInfo::exists(subor))
        m_sledovac.addPath(subor);
}

void claSledovanieDatabazy::Skontrolovat()
{
    if (m_pozastavene && m_pozastavene())
        return;
    // The local shared pointer keeps this database alive through the check even if a slot
    // connected to a signal below replaces Zariadenie.
    const std::shared_ptr<claZariadenie> z = Zariadenie;
    const QString meno = z ? z->FileName().trimmed() : QString();
    sledovat(meno.isEmpty() ? QString() : QFileInfo(meno).absoluteFilePath());
    if (m_subor.isEmpty())
        return;
    const BoundedFile::Identity teraz = BoundedFile::identityOf(m_subor);
    if (!teraz.exists) {
        // The disappearance is announced once; m_zmizol is cleared when the file is seen again or
        // another file is watched.
        if (!m_zmizol) {
            m_zmizol = true;
            setOznam(textZmizol(m_subor));
            Q_EMIT SuborZmizol(m_subor);
        }
    } else {
        m_zmizol = false;
        // Unchanged elsewhere: any notice is cleared except the reload notice. Changed with
        // unsaved edits here: the merge-on-save notice. Changed with no edits: reloaded, unless
        // this very version already failed.
        if (!z->ChangedByAnotherProgram()) {
            if (m_oznam != textNacitany())
                setOznam(QString());
        } else if (z->ZmenyBoli()) {
            setOznam(textZmeneny());
        } else if (teraz != m_neuspesne && m_nacitatZnova) {
            if (m_nacitatZnova())
                setOznam(textNacitany());
            else
                m_neuspesne = teraz;
        }
    }
    hladatKopie();
}

void claSledovanieDatabazy::hladatKopie()
{
    // Only a folder that changed is listed again.
    const BoundedFile::Identity adresar = BoundedFile::identityOf(QFileInfo(m_subor).absolutePath());
    // The folder is listed only when its identity differs from the last listing; sledovat resets
    // m_adresar, so a newly watched file is always listed once.
    if (adresar == m_adresar)
        return;
    m_adresar = adresar;
    for (const QString &kopia : KopieSynchronizacie(m_subor)) {
        // m_ponuknute is never reset for another file, so each copy path is offered at most once
        // for the object's lifetime.
        if (m_ponuknute.contains(kopia))
            continue;
        m_ponuknute.insert(kopia);
        Q_EMIT KopiaNajdena(kopia);
        // The offer may have opened another database.
        if (!Zariadenie || QFileInfo(Zariadenie->FileName()).absoluteFilePath() != m_subor)
            return;
    }
}

bool claSledovanieDatabazy::JeKopiaSynchronizacie(const QString &meno, const QString &databaza)
{
    // Where the service puts its marker: before the whole extension or
    // before the last one.
    std::vector<std::pair<QString, QString>> delenia;
    // ".qz.xml" is 7 characters: for "dom.qz.xml" the splits tried are ("dom", ".qz.xml") and
    // ("dom.qz", ".xml").
    if (databaza.endsWith(QStringLiteral(".qz.xml"), Qt::CaseInsensitive))
        delenia.emplace_back(databaza.chopped(7), databaza.right(7));
    const int bodka = databaza.lastIndexOf(QLatin1Char('.'));
    // A name with no dot, or whose only dot is its first character, is matched as a whole base
    // with an empty extension.
    if (bodka > 0)
        delenia.emplace_back(databaza.left(bodka), databaza.mid(bodka));
    else
        delenia.emplace_back(databaza, QString());
    // Either ".sync-conflict-" followed by 8 digits, a dash, 6 digits, a dash and 7 letters or
    // digits, or a space and a parenthesised text containing "conflicted copy"; both
    // case-insensitive.
    static const QString kZnacky = QStringLiteral("(?i:\\.sync-conflict-\\d{8}-\\d{6}-[0-9A-Za-z]{7}"
                                                  "|\\s\\([^()/]*conflicted copy[^()/]*\\))");
    for (const auto &[zaklad, pripona] : delenia) {
        // Base and extension are escaped so their dots match literally, and ^ and $ demand the
        // whole name; the database's own name never matches because a marker is required.
        const QRegularExpression vzor(QLatin1Char('^') + QRegularExpression::escape(zaklad) + kZnacky
                                          + QRegularExpression::escape(pripona) + QLatin1Char('$'),
                                      QRegularExpression::NoPatternOption);
        if (vzor.match(meno).hasMatch())
            return true;
    }
    return false;
}

QStringList claSledovanieDatabazy::KopieSynchronizacie(const QString &databaza)
{
    const QFileInfo info(databaza);
    QStringList kopie;
    // Hidden files are listed too, sorted by name.
    const QStringList mena = info.dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &meno : mena)
        if (JeKopiaSynchronizacie(meno, info.fileName()))
            kopie << info.dir().filePath(meno);
    return kopie;
}
