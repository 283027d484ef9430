#include "model/claZariadenie.h"

#include "model/claDennik.h"

#include "platform/modLokalizacia2_0.h"
#include "model/StavbaZaznamov.h"
#include "model/XmlDokument.h"
#include "model/XmlZapisovac.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/NumberText.h"
#include "platform/UiDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

claZariadenie::SaveFault &saveFault()
{
    static claZariadenie::SaveFault f;
    return f;
}

QString injected(const char *step)
{
    return saveFault() ? saveFault()(QLatin1String(step)) : QString();
}

QString osError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Copies src to dst through a temporary name, so an older dst stays whole
// until the new copy is complete. A hard link serves where the file system
// has them: the old content is on disk already and the rename that follows
// leaves it to the backup name alone.
bool copyFileSafely(const QString &src, const QString &dst, QString *error)
{
    const QString part = dst + QStringLiteral(".part");
    QFile::remove(part);
    if (::link(QFile::encodeName(src).constData(), QFile::encodeName(part).constData()) == 0) {
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(dst).constData()) == 0) {
            // When the backup already is a link of the same file (a save
            // stopped after its backup), rename leaves both names in place.
            QFile::remove(part);
            return true;
        }
        QFile::remove(part);
    }
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = out.errorString();
        return false;
    }
    QByteArray buf;
    while (!in.atEnd()) {
        buf = in.read(1 << 20);
        if (buf.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = in.errorString();
            out.close();
            QFile::remove(part);
            return false;
        }
        if (out.write(buf) != buf.size()) {
            *error = out.errorString();
            out.close();
            QFile::remove(part);
            return false;
        }
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        *error = out.errorString().isEmpty() ? osError(errno) : out.errorString();
        out.close();
        QFile::remove(part);
        return false;
    }
    out.close();
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(dst).constData()) != 0) {
        *error = osError(errno);
        QFile::remove(part);
        return false;
    }
    return true;
}

// Removes the temporary files of saves of target that were killed before
// they finished ("name.XXXXXX" beside it): each running save holds a lock on
// its own, which the system drops when the saving program dies.
void odstranitOpusteneDocasneSubory(const QString &target)
{
    const QFileInfo info(target);
    const QString predpona = info.fileName() + QLatin1Char('.');
    const QStringList mena = info.absoluteDir().entryList({predpona + QStringLiteral("??????")},
                                                           QDir::Files | QDir::Hidden | QDir::System);
    // The journal's name has the same form and belongs to nobody's save.
    const QString dennik = QFileInfo(claDennik::CestaPre(target)).fileName();
    for (const QString &meno : mena) {
        if (meno == dennik)
            continue;
        const QStringView pripona = QStringView(meno).mid(predpona.size());
        if (!std::all_of(pripona.begin(), pripona.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; }))
            continue;
        const QByteArray cesta = QFile::encodeName(info.absoluteDir().filePath(meno));
        const int fd = ::open(cesta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(cesta.constData());
        ::close(fd);
    }
}

} // namespace

claZariadenie::claZariadenie() = default;

void claZariadenie::setSaveFault(SaveFault fault)
{
    saveFault() = std::move(fault);
}

float claZariadenie::CasOtvaraniaSec() const
{
    float v = m_casOtvarania;
    if (!(v > 0)) // also NaN
        v = 5;
    if (v > 30)
        v = 30;
    return v;
}

QString claZariadenie::FormatovatCas(float sekundy)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, sekundy);
    QString t = QString::fromLatin1(buf, int(r.ptr - buf));
    t.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return t;
}

QString claZariadenie::FilterSuborov()
{
    return UiDialogs::applicationTitle() + QStringLiteral(" (*.qz.xml)|*.qz.xml|")
           + LokalizujText(QStringLiteral("Všetky súbory")) + QStringLiteral(" (*.*)|*.*");
}

bool claZariadenie::PrecitatCas(const QString &text, float *sekundy)
{
    double v = 0;
    if (!NumberText::decimal(text, &v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    *sekundy = float(v);
    return true;
}

bool claZariadenie::LoadFile(const QString &fname)
{
    // Refused before parsing when it is no regular file or too large.
    return LoadFile(BoundedFile::read(fname, XmlDokument::MaxFileSize), fname);
}

bool claZariadenie::LoadFile(BoundedFile subor, const QString &fname)
{
    m_zmenyBoli = true;
    m_duplicity = VynechaneDuplicity();
    QString message;
    bool result = false;

    if (subor.status() == BoundedFile::Missing) {
        message = SpravaSuboru(NA_PREKLAD("Neexistuje súbor"), fname);
    } else if (!subor.ok()) {
        message = SpravaSuboru(NA_PREKLAD("Nie je možné rozparsovať súbor"), fname, LokalizujText(subor.reason()));
    } else {
        XmlDokument doc;
        QString parseError;
        if (!doc.loadData(subor.takeData(), &parseError)) {
            message = SpravaSuboru(NA_PREKLAD("Nie je možné rozparsovať súbor"), fname);
        } else {
            // Root among the top-level nodes: a declaration or a comment may
            // come first in files written by other tools.
            const XmlUzol root = doc.selectSingleNode(QStringLiteral("Root"));
            if (root.isNull()) {
                message = SpravaSuboru(NA_PREKLAD("Nie je možné rozparsovať súbor"), fname);
            } else {
                XmlUzol n = root.selectSingleNode(QStringLiteral("PmHeslo"));
                if (!n.isNull())
                    m_pmHeslo = n.text();
                n = root.selectSingleNode(QStringLiteral("CasOtvaraniaSec"));
                if (!n.isNull()) {
                    float v = 0;
                    if (PrecitatCas(n.text(), &v))
                        m_casOtvarania = v;
                }
                n = root.selectSingleNode(QStringLiteral("Poznamky"));
                if (!n.isNull())
                    m_poznamky = claIdentifikator::NormalizovatRiadky(n.text());
                m_zmenyBoli = false;

                n = root.selectSingleNode(QStringLiteral("Identifikatory"));
                if (!n.isNull()) {
                    // Counted first: a vector grown element by element
                    // would for a while hold two copies of a large list.
                    size_t pocet = 0;
                    for (XmlUzol e = n.firstChild(); !e.isNull(); e = e.nextSibling())
                        pocet += e.isElement() ? 1 : 0;
                    std::vector<XmlUzol> prvky;
                    prvky.reserve(pocet);
                    for (XmlUzol e = n.firstChild(); !e.isNull(); e = e.nextSibling())
                        if (e.isElement())
                            prvky.push_back(e);
                    // The collection grows with what it takes: room for
                    // every element would be wasted on a file of repeats.
                    StavbaZaznamov::postavit(prvky, [&](size_t prvy, std::vector<IdentifikatorPtr> &nove) {
                        // A code met twice keeps its first record. The
                        // message lists the first few: a file of millions
                        // of repeats must not make one of millions of lines.
                        for (const size_t i : m_identifikatory.VlozitVsetky(nove)) {
                            if (m_duplicity.pocet++ < kMaxVypisanychDuplicit)
                                m_duplicity.prve.emplace_back(nove[i]->KodIdentifikatoraLCase(), qint64(prvy + i + 1));
                        }
                    });
                }
                if (m_duplicity.pocet > 0) {
                    m_zmenyBoli = true;
                    const QString popis = colKolekciaIdentifikatorov::ChybaDuplicitnyKluc();
                    for (const auto &[kod, prvok] : m_duplicity.prve) {
                        if (!message.isEmpty())
                            message += kCrLf;
                        message += kod + QLatin1Char('(') + QString::number(prvok) + QStringLiteral("):") + popis;
                    }
                    const qint64 dalsie = m_duplicity.pocet - qint64(m_duplicity.prve.size());
                    if (dalsie > 0)
                        message += kCrLf
                                   + LokalizujText(QStringLiteral("... a ďalšie vynechané duplicitné identifikátory: ~!1"),
                                                   {dalsie});
                }
                m_fileName = fname;
                m_identita = subor.identity();
                m_identitaSuboru = fname;
                result = true;
            }
        }
    }
    if (!message.isEmpty())
        UiDialogs::message(message, UiDialogs::Ok, UiDialogs::Exclamation);
    return result;
}

bool claZariadenie::saveOnce(const QString &fileName, QString *message)
{
    // Through a link to its target: the link stays a link, and the backup
    // lies beside the file that holds the data.
    const QString ciel = AtomicFile::target(fileName);
    const QString backup = ciel + QStringLiteral(".bak");
    struct stat povodny{};
    const bool existuje = ::stat(QFile::encodeName(ciel).constData(), &povodny) == 0;
    QString error;

    // A file marked read-only is not replaced, as a user expects (the mode
    // bits, not access(): root may write anything).
    if (existuje && !(povodny.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
        *message = SpravaSuboru(NA_PREKLAD("Chyba bola počas vymazania súboru"), fileName, osError(EACCES));
        return false;
    }

    // 1. A temporary file of its own in the target's folder, created
    // exclusively and readable by nobody else until it is complete; it is
    // removed on every failure (the QSaveFile is discarded).
    auto zapisChyba = [&](const QString &err) {
        *message = SpravaSuboru(NA_PREKLAD("Chyba bola počas zápisu do súboru"), fileName, err);
        return false;
    };
    QSaveFile novy(ciel);
    error = injected("temp");
    if (error.isEmpty() && !novy.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        error = novy.errorString();
    if (!error.isEmpty())
        return zapisChyba(error);
    // Held while the save runs: a temporary file nobody holds is one a
    // killed save left behind.
    ::flock(novy.handle(), LOCK_EX | LOCK_NB);
    // The mode the file is to have: the old file's, or for a new file the
    // one its creation got from the umask. Until the content is complete
    // only the owner may read it.
    struct stat vytvoreny{};
    mode_t mod = existuje ? (povodny.st_mode & 07777) : 0644;
    if (!existuje && ::fstat(novy.handle(), &vytvoreny) == 0)
        mod = vytvoreny.st_mode & 07777;
    ::fchmod(novy.handle(), 0600);

    // 2. The document, written as it is made, flushed and synced.
    error = injected("write");
    if (error.isEmpty()) {
        XmlZapisovac w(&novy);
        w.zaciatok("Root");
        w.prvok("PmHeslo", m_pmHeslo);
        if (!m_poznamky.isEmpty())
            w.prvok("Poznamky", m_poznamky);
        w.prvok("CasOtvaraniaSec", FormatovatCas(CasOtvaraniaSec()));
        w.zaciatok("Identifikatory");
        for (const IdentifikatorPtr &id : m_identifikatory) {
            w.zaciatok("Id");
            id->ZapisatXml(w);
            w.koniec("Id");
        }
        w.koniec("Identifikatory");
        w.koniec("Root");
        w.dokoncit(&error);
    }
    if (error.isEmpty() && !novy.flush())
        error = novy.errorString();
    if (error.isEmpty() && ::fsync(novy.handle()) != 0)
        error = osError(errno);
    if (!error.isEmpty())
        return zapisChyba(error);
    if (existuje) {
        // 3. The previous content goes to the backup.
        error = injected("backup");
        if (error.isEmpty())
            copyFileSafely(ciel, backup, &error);
        if (!error.isEmpty()) {
            *message = SpravaSuboru(NA_PREKLAD("Chyba bola počas archivácie súboru"),
                                    ciel + kCrLf + QStringLiteral("->") + kCrLf + backup, error);
            return false;
        }
    }

    // The old file's group where the user may set it (not a member of that
    // group: the folder's default stays), then the mode, in this order: a
    // change of group may clear the set-id bits.
    if (existuje) {
        const int skupina = ::fchown(novy.handle(), uid_t(-1), povodny.st_gid);
        Q_UNUSED(skupina);
    }
    ::fchmod(novy.handle(), mod);

    // 4. One atomic step replaces the database file: there is never a
    // moment without a complete file at its name.
    error = injected("rename");
    if (error.isEmpty() && !novy.commit())
        error = novy.errorString().isEmpty() ? osError(errno) : novy.errorString();
    if (!error.isEmpty()) {
        *message = SpravaSuboru(NA_PREKLAD("Chyba bola počas premenovania súboru"), fileName, error);
        return false;
    }
    odstranitOpusteneDocasneSubory(ciel);
    AtomicFile::syncFolder(QFileInfo(ciel).absolutePath());
    m_identita = BoundedFile::identityOf(ciel);
    return true;
}

bool claZariadenie::ChangedByAnotherProgram() const
{
    if (m_identitaSuboru != m_fileName || m_fileName.isEmpty())
        return false;
    const BoundedFile::Identity teraz = BoundedFile::identityOf(m_fileName);
    return teraz.exists && teraz != m_identita;
}

bool claZariadenie::SaveToFile(const QString &path, QString *error)
{
    QString message;
    if (!saveOnce(path, &message)) {
        if (error)
            *error = message;
        return false;
    }
    m_fileName = path;
    m_identitaSuboru = path;
    m_zmenyBoli = false;
    return true;
}
