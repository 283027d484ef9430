#include "model/claZariadenie.h"

#include "model/claDennik.h"
#include "model/claZmenaDatabazy.h"

#include "platform/modLokalizacia2_0.h"
#include "model/StavbaZaznamov.h"
#include "model/XmlDokument.h"
#include "model/XmlZapisovac.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/FileDescriptor.h"
#include "platform/NumberText.h"
#include "platform/TeboClock.h"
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
#include <sys/xattr.h>
#include <ctime>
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

// The extended attributes of the file at from (with them its access-control
// list) on the open file to. Attributes the file system or the user cannot
// set are left out: the content matters more.
void kopirovatRozsireneAtributy(const QString &from, int to)
{
    const FileDescriptor fd(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return;
    const ssize_t dlzka = ::flistxattr(fd.get(), nullptr, 0);
    if (dlzka <= 0)
        return;
    QByteArray mena(dlzka, '\0');
    const ssize_t n = ::flistxattr(fd.get(), mena.data(), size_t(mena.size()));
    if (n <= 0)
        return;
    for (const QByteArray &meno : mena.left(n).split('\0')) {
        if (meno.isEmpty())
            continue;
        const ssize_t velkost = ::fgetxattr(fd.get(), meno.constData(), nullptr, 0);
        if (velkost < 0)
            continue;
        QByteArray hodnota(velkost, '\0');
        const ssize_t v = ::fgetxattr(fd.get(), meno.constData(), hodnota.data(), size_t(hodnota.size()));
        if (v >= 0)
            ::fsetxattr(to, meno.constData(), hodnota.constData(), size_t(v), 0);
    }
}

// Takes the save lock of the database file target: waits while another
// program saves it, a bounded time, as a save takes moments.
bool zamknut(const QString &target, FileDescriptor *zamok, QString *error)
{
    struct stat databaza{};
    const bool existuje = ::stat(QFile::encodeName(target).constData(), &databaza) == 0;
    const QByteArray cesta = QFile::encodeName(claZariadenie::ZamokUlozenia(target));
    const mode_t mod = existuje ? (databaza.st_mode & 0666) : 0666;
    int fd = ::open(cesta.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mod);
    if (fd >= 0) {
        // Everyone who may save the database may take it: its mode, and
        // its group (and owner when root made it).
        if (existuje) {
            const int r = ::fchown(fd, ::geteuid() == 0 ? databaza.st_uid : uid_t(-1), databaza.st_gid);
            Q_UNUSED(r);
            ::fchmod(fd, mod);
        }
    } else if (errno == EEXIST) {
        fd = ::open(cesta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        *error = osError(errno);
        return false;
    }
    zamok->reset(fd);
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = LokalizujText(QStringLiteral("Nie je to obyčajný súbor."));
        return false;
    }
    for (int pokus = 0;; ++pokus) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *error = osError(errno);
            return false;
        }
        if (pokus >= 3000) {
            *error = LokalizujText(QStringLiteral("Súbor práve ukladá iný program."));
            return false;
        }
        const struct timespec chvila{0, 10 * 1000 * 1000};
        ::nanosleep(&chvila, nullptr);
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
                struct stat odkaz{};
                m_bolOdkaz = ::lstat(QFile::encodeName(fname).constData(), &odkaz) == 0 && S_ISLNK(odkaz.st_mode);
                m_novy = false;
                zapamatatZaklad();
                result = true;
            }
        }
    }
    if (!message.isEmpty())
        UiDialogs::message(message, UiDialogs::Ok, UiDialogs::Exclamation);
    return result;
}

QString claZariadenie::ZamokUlozenia(const QString &path)
{
    // Hidden and of another form than the temporary files "name.XXXXXX",
    // which the clean-up after a save removes.
    const QFileInfo info(AtomicFile::target(path));
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".lock"));
}

claZariadenie::Ulozenie claZariadenie::saveOnce(const QString &fileName, bool kontrolovat,
                                                 const BoundedFile::Identity *ocakavana, BoundedFile::Identity *teraz,
                                                 QString *message)
{
    // Through a link to its target: the link stays a link, and the backup
    // lies beside the file that holds the data.
    const QString ciel = AtomicFile::target(fileName);
    const QString backup = ciel + QStringLiteral(".bak");
    QString error;
    m_chybaZalohy.clear();

    // The check of what is on disk and the replacement are one step for
    // every program that saves this file: they hold the lock file beside
    // it, which stays in place (removing it would let two saves lock two
    // different files).
    FileDescriptor zamok;
    if (!zamknut(ciel, &zamok, &error)) {
        *message = SpravaSuboru(NA_PREKLAD("Chyba bola počas zápisu do súboru"), fileName, error);
        return Ulozenie::Chyba;
    }

    struct stat povodny{};
    const bool existuje = ::stat(QFile::encodeName(ciel).constData(), &povodny) == 0;
    struct stat odkaz{};
    const bool nieco = ::lstat(QFile::encodeName(fileName).constData(), &odkaz) == 0;
    const bool nacitany = !m_identitaSuboru.isEmpty() && m_identitaSuboru == fileName;
    // A folder, FIFO or device is never replaced, nor a file that became a
    // link since it was loaded: the save would write where the one who
    // swapped it points.
    if ((existuje && !S_ISREG(povodny.st_mode)) || (nacitany && nieco && S_ISLNK(odkaz.st_mode) && !m_bolOdkaz)) {
        *message = LokalizujText(QStringLiteral("Súbor ~!1 nahradil iný program odkazom, priečinkom alebo iným "
                                                "neobyčajným súborom. Databáza sa doň neuloží."),
                                 {fileName});
        return Ulozenie::Chyba;
    }
    if (nacitany && m_novy && nieco) {
        *message = LokalizujText(QStringLiteral("Súbor ~!1 medzičasom vytvoril iný program. Nová databáza ho neprepíše."),
                                 {fileName});
        return Ulozenie::Chyba;
    }
    const BoundedFile::Identity naDisku = BoundedFile::identityOf(ciel);
    if (kontrolovat && naDisku.exists) {
        const bool zmeneny = ocakavana ? naDisku != *ocakavana : (nacitany && !m_novy && naDisku != m_identita);
        if (zmeneny) {
            if (teraz)
                *teraz = naDisku;
            return Ulozenie::ZmenenyInymProgramom;
        }
    }

    // A file marked read-only is not replaced, as a user expects (the mode
    // bits, not access(): root may write anything).
    if (existuje && !(povodny.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
        *message = SpravaSuboru(NA_PREKLAD("Chyba bola počas vymazania súboru"), fileName, osError(EACCES));
        return Ulozenie::Chyba;
    }

    // A new database takes its name exclusively before anything is
    // written: a program that creates the file now gets an error, not a
    // replaced file. The empty file is removed again when the save fails.
    struct Rezervacia {
        QByteArray cesta;
        struct stat st{};
        bool drzana = false;
        ~Rezervacia()
        {
            struct stat teraz{};
            if (drzana && ::lstat(cesta.constData(), &teraz) == 0 && teraz.st_ino == st.st_ino && teraz.st_dev == st.st_dev)
                ::unlink(cesta.constData());
        }
    } rezervacia;
    if (nacitany && m_novy) {
        rezervacia.cesta = QFile::encodeName(ciel);
        const FileDescriptor fd(::open(rezervacia.cesta.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            const int chyba = errno;
            *message = chyba == EEXIST ? LokalizujText(QStringLiteral("Súbor ~!1 medzičasom vytvoril iný program. "
                                                                      "Nová databáza ho neprepíše."),
                                                       {fileName})
                                       : SpravaSuboru(NA_PREKLAD("Chyba bola počas zápisu do súboru"), fileName,
                                                      osError(chyba));
            return Ulozenie::Chyba;
        }
        rezervacia.drzana = ::fstat(fd.get(), &rezervacia.st) == 0;
    }

    // 1. A temporary file of its own in the target's folder, created
    // exclusively and readable by nobody else until it is complete; it is
    // removed on every failure (the QSaveFile is discarded).
    auto zapisChyba = [&](const QString &err) {
        *message = SpravaSuboru(NA_PREKLAD("Chyba bola počas zápisu do súboru"), fileName, err);
        return Ulozenie::Chyba;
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
            return Ulozenie::Chyba;
        }
        // A dated copy that fails leaves the save as it is; the caller
        // tells the operator.
        if (!m_zalohy.adresar.isEmpty()) {
            QString chybaKopie;
            UlozitDatovanuZalohu(ciel, m_zalohy, TeboClock::now(), nullptr, &chybaKopie);
            if (!chybaKopie.isEmpty())
                m_chybaZalohy = SpravaSuboru(NA_PREKLAD("Záložná kópia databázy sa nevytvorila"),
                                             m_zalohy.adresar, chybaKopie);
        }
    }

    // The old file's owner when root saves (its owner must still open it),
    // else its group where the user may set it (not a member of that group:
    // the folder's default stays); then the mode, in this order: a change
    // of owner or group may clear the set-id bits. Its extended attributes
    // (with them its access-control list) come last, as the list sets the
    // mode's group bits.
    if (existuje) {
        const uid_t vlastnik = ::geteuid() == 0 ? povodny.st_uid : uid_t(-1);
        const int skupina = ::fchown(novy.handle(), vlastnik, povodny.st_gid);
        Q_UNUSED(skupina);
    }
    ::fchmod(novy.handle(), mod);
    if (existuje)
        kopirovatRozsireneAtributy(ciel, novy.handle());

    // 4. One atomic step replaces the database file: there is never a
    // moment without a complete file at its name.
    error = injected("rename");
    if (error.isEmpty() && !novy.commit())
        error = novy.errorString().isEmpty() ? osError(errno) : novy.errorString();
    if (!error.isEmpty()) {
        *message = SpravaSuboru(NA_PREKLAD("Chyba bola počas premenovania súboru"), fileName, error);
        return Ulozenie::Chyba;
    }
    rezervacia.drzana = false;
    odstranitOpusteneDocasneSubory(ciel);
    AtomicFile::syncFolder(QFileInfo(ciel).absolutePath());
    m_identita = BoundedFile::identityOf(ciel);
    return Ulozenie::Ulozene;
}

void claZariadenie::ulozeneDo(const QString &path)
{
    struct stat st{};
    m_bolOdkaz = ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
    m_novy = false;
    m_fileName = path;
    m_identitaSuboru = path;
    m_zmenyBoli = false;
    zapamatatZaklad();
}

void claZariadenie::zapamatatZaklad()
{
    // The records' texts are shared, not copied, until one is edited.
    m_zaklad = std::make_shared<const claZmenaDatabazy>(claZmenaDatabazy::PredVsetkymi(*this));
}

void claZariadenie::PrevzatSubor(const claZariadenie &ich)
{
    m_identita = ich.m_identita;
    m_identitaSuboru = ich.m_identitaSuboru;
    m_bolOdkaz = ich.m_bolOdkaz;
    m_novy = false;
    m_zaklad = ich.m_zaklad;
}

void claZariadenie::ZalozitNovy(const QString &path)
{
    m_fileName = path;
    m_identitaSuboru = path;
    m_identita = BoundedFile::Identity();
    m_bolOdkaz = false;
    m_novy = true;
    m_zaklad.reset();
}

claZariadenie::Ulozenie claZariadenie::UlozitAkNezmeneny(const QString &path, const BoundedFile::Identity *ocakavana,
                                                         BoundedFile::Identity *teraz, QString *error)
{
    QString message;
    const Ulozenie u = saveOnce(path, true, ocakavana, teraz, &message);
    if (u == Ulozenie::Ulozene)
        ulozeneDo(path);
    else if (error)
        *error = message;
    return u;
}

bool claZariadenie::ChangedByAnotherProgram() const
{
    if (m_identitaSuboru != m_fileName || m_fileName.isEmpty() || m_novy)
        return false;
    const BoundedFile::Identity teraz = BoundedFile::identityOf(m_fileName);
    return teraz.exists && teraz != m_identita;
}

bool claZariadenie::SaveToFile(const QString &path, QString *error)
{
    QString message;
    if (saveOnce(path, false, nullptr, nullptr, &message) != Ulozenie::Ulozene) {
        if (error)
            *error = message;
        return false;
    }
    ulozeneDo(path);
    return true;
}

int claZariadenie::PridatNove(const std::vector<IdentifikatorPtr> &nove)
{
    colKolekciaIdentifikatorov &kolekcia = Identifikatory();
    kolekcia.Reserve(kolekcia.Count() + int(nove.size()));
    int pridane = 0;
    for (const IdentifikatorPtr &id : nove)
        if (kolekcia.Vlozit(id))
            ++pridane;
    if (pridane > 0)
        setZmenyBoli(true);
    return pridane;
}
