/*
 * Manages the lock file beside a database that tells who has it open. A new lock is written in
 * full under a random temporary name, synced and flocked. It is then put in place with link, which
 * fails when the name exists, or with rename when taking over. Ziskat reads an existing lock and
 * judges from its host, flock, process number and age whether the holder is gone. Cakat repeats
 * Ziskat, and OtvoritVOkne turns its result into a question for the operator.
 */
#include "app/claZamokDatabazy.h"

#include "platform/AtomicFile.h"
#include "platform/TeboClock.h"
#include "platform/UiDialogs.h"
#include "platform/modLokalizacia2_0.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This is expected as the first line; precitat treats a file without it as naming no holder.
constexpr char kHlavicka[] = "TEBO-LOCK";

QString osError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The lock holds one key=value per line, so a line break inside a name would cut its field:
// "pc\n1" becomes "pc 1".
QString jedenRiadok(QString t)
{
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

QString tentoPocitac()
{
    return jedenRiadok(QSysInfo::machineHostName());
}

// Tries the effective user's account name, then the USER variable, then the bare uid number.
QString pouzivatel()
{
    struct passwd pw{};
    struct passwd *vysledok = nullptr;
    char buf[4096];
    if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &vysledok) == 0 && vysledok && pw.pw_name)
        return jedenRiadok(QString::fromLocal8Bit(pw.pw_name));
    const QString env = qEnvironmentVariable("USER");
    return env.isEmpty() ? QString::number(::geteuid()) : jedenRiadok(env);
}

QString program()
{
    // Without an application object or a set name, the base name of the running executable is
    // used.
    QString meno = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (meno.isEmpty())
        meno = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), -1);
    return jedenRiadok(meno);
}

QByteArray obsah()
{
    // Writes TEBO-LOCK followed by user, host, program, pid and since lines, with the time in UTC
    // ISO form. Each line ends in a newline, so the last field is whole.
    const QString t = QLatin1String(kHlavicka) + QStringLiteral("\nuser=") + pouzivatel() + QStringLiteral("\nhost=")
                      + tentoPocitac() + QStringLiteral("\nprogram=") + program() + QStringLiteral("\npid=")
                      + QString::number(::getpid()) + QStringLiteral("\nsince=")
                      + TeboClock::now().toUTC().toString(Qt::ISODate) + QLatin1Char('\n');
    return t.toUtf8();
}

// Null od when the file is no lock of ours (or not whole).
claZamokDatabazy::Drzitel precitat(int fd)
{
    claZamokDatabazy::Drzitel d;
    char buf[4096];
    // pread reads from the start without moving the descriptor's offset; only the first 4096 bytes
    // count.
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0)
        return d;
    const QStringList riadky = QString::fromUtf8(buf, int(n)).split(QLatin1Char('\n'));
    if (riadky.value(0) != QLatin1String(kHlavicka))
        return d;
    for (const QString &r : riadky) {
        const QString kluc = r.section(QLatin1Char('='), 0, 0);
        // Everything after the first '=' is the value. Unknown keys and lines without '=' are
        // ignored, and a missing pid stays 0.
        const QString hodnota = r.section(QLatin1Char('='), 1);
        if (kluc == QLatin1String("user"))
            d.pouzivatel = hodnota;
        else if (kluc == QLatin1String("host"))
            d.pocitac = hodnota;
        else if (kluc == QLatin1String("program"))
            d.program = hodnota;
        else if (kluc == QLatin1String("pid"))
            d.pid = hodnota.toLongLong();
        else if (kluc == QLatin1String("since"))
            d.od = QDateTime::fromString(hodnota, Qt::ISODate).toUTC();
    }
    return d;
}

bool rovnakySubor(int fd, const QByteArray &cesta)
{
    struct stat a{};
    struct stat b{};
    // Compares device and inode of the open descriptor and of the name, and requires the
    // descriptor's file to be still linked. The result is false when the name was removed or now
    // leads to another file.
    return ::fstat(fd, &a) == 0 && a.st_nlink > 0 && ::stat(cesta.constData(), &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

bool zije(qint64 pid)
{
    // Signal 0 only checks that the process exists, and EPERM means it exists under another user.
    // Numbers of 0 or less are never signalled, since kill would then address a group of
    // processes.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A lock file with our content, complete and flocked before anyone can see
// it under the lock's name. Its temporary name is returned in *docasny.
FileDescriptor novySubor(const QByteArray &cesta, QByteArray *docasny, int *chyba)
{
    // The temporary name is the lock path plus a dot and a random base-36 number. O_EXCL makes a
    // clash retry with another number, up to 10 times.
    for (int pokus = 0; pokus < 10; ++pokus) {
        *docasny = cesta + '.' + QByteArray::number(QRandomGenerator::global()->generate() % 0x7fffffffU, 36);
        FileDescriptor fd(::open(docasny->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!fd.valid()) {
            if (errno == EEXIST)
                continue;
            *chyba = errno;
            return FileDescriptor();
        }
        const QByteArray data = obsah();
        // The flock is taken while the file has only its temporary name, so anyone who finds it
        // under the lock's name sees it already held. On any failure the temporary file is
        // removed.
        if (::write(fd.get(), data.constData(), size_t(data.size())) != data.size() || ::fsync(fd.get()) != 0
            || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            *chyba = errno ? errno : EIO;
            ::unlink(docasny->constData());
            return FileDescriptor();
        }
        return fd;
    }
    *chyba = EEXIST;
    return FileDescriptor();
}

} // namespace

claZamokDatabazy::claZamokDatabazy(const QString &databaza)
    : m_databaza(databaza), m_cesta(Cesta(databaza))
{
}

claZamokDatabazy::~claZamokDatabazy()
{
    Uvolnit();
}

QString claZamokDatabazy::Cesta(const QString &databaza)
{
    const QFileInfo info(AtomicFile::target(databaza));
    return info.absoluteDir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
}

bool claZamokDatabazy::vytvorit()
{
    const QByteArray cesta = QFile::encodeName(m_cesta);
    QByteArray docasny;
    int chyba = 0;
    FileDescriptor fd = novySubor(cesta, &docasny, &chyba);
    if (!fd.valid()) {
        m_chyba = osError(chyba);
        errno = chyba;
        return false;
    }
    // link fails when the name exists: the lock is taken whole or not at all.
    const int r = ::link(docasny.constData(), cesta.constData());
    // errno is saved before unlink can change it and is handed on, so Ziskat can tell an existing
    // lock (EEXIST) from a real error. The temporary name goes either way, and after a link the
    // lock name keeps the file.
    const int chybaLinku = errno;
    ::unlink(docasny.constData());
    if (r != 0) {
        m_chyba = osError(chybaLinku);
        errno = chybaLinku;
        return false;
    }
    m_fd = std::move(fd);
    m_drzitel = precitat(m_fd.get());
    return true;
}

claZamokDatabazy::Stav claZamokDatabazy::Ziskat()
{
    if (Drzi())
        return Stav::Ziskany;
    const QByteArray cesta = QFile::encodeName(m_cesta);
    // Each of the five rounds restarts when the lock vanished or was swapped while being
    // inspected; five such races in a row end as Obsadeny.
    for (int pokus = 0; pokus < 5; ++pokus) {
        if (vytvorit())
            return Stav::Ziskany;
        if (errno != EEXIST)
            return Stav::Chyba;
        // O_NONBLOCK keeps a FIFO under the lock's name from blocking the open, and O_NOFOLLOW
        // refuses a symbolic link there.
        FileDescriptor fd(::open(cesta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid()) {
            if (errno == ENOENT)
                continue; // released meanwhile
            m_chyba = osError(errno);
            return Stav::Chyba;
        }
        // The flock only probes the lock: it is dropped when fd closes at the end of the round. An
        // error other than EWOULDBLOCK means the file system gives no answer about it.
        const bool volny = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
        const int chybaFlock = errno;
        if (volny && !rovnakySubor(fd.get(), cesta))
            continue; // released or taken over while we looked
        m_drzitel = precitat(fd.get());
        const bool tu = !m_drzitel.pocitac.isEmpty() && m_drzitel.pocitac == tentoPocitac();
        // On this host the holder's flock tells whether it lives; where the
        // file system has no flock, its process number does.
        const bool mrtvy = tu && (volny || (chybaFlock != EWOULDBLOCK && !zije(m_drzitel.pid)));
        if (mrtvy)
            return Prevziat() ? Stav::Ziskany : Stav::Chyba;
        // Another host's flock may not reach us (a synchronised folder); a
        // lock a day old is probably one that host left behind.
        if (!tu && (!m_drzitel.od.isValid() || m_drzitel.od.secsTo(TeboClock::now().toUTC()) > 24 * 3600))
            return volny || chybaFlock != EWOULDBLOCK ? Stav::Zastaraly : Stav::Obsadeny;
        return Stav::Obsadeny;
    }
    return Stav::Obsadeny;
}

claZamokDatabazy::Stav claZamokDatabazy::Cakat(int milisekundy)
{
    const QDeadlineTimer koniec(milisekundy);
    for (;;) {
        const Stav s = Ziskat();
        // Only Obsadeny is retried, so a stale lock or an error returns at once. Between tries it
        // sleeps for the time left, bounded to 1 to 100 ms.
        if (s != Stav::Obsadeny || koniec.hasExpired())
            return s;
        QThread::msleep(static_cast<unsigned long>(qBound(qint64(1), koniec.remainingTime(), qint64(100))));
    }
}

bool claZamokDatabazy::Prevziat()
{
    if (Drzi())
        return true;
    const QByteArray cesta = QFile::encodeName(m_cesta);
    QByteArray docasny;
    int chyba = 0;
    FileDescriptor fd = novySubor(cesta, &docasny, &chyba);
    if (!fd.valid()) {
        m_chyba = osError(chyba);
        return false;
    }
    // The old holder's file goes as a whole; it sees on release that the
    // name is no longer its file and leaves ours in place.
    if (::rename(docasny.constData(), cesta.constData()) != 0) {
        m_chyba = osError(errno);
        ::unlink(docasny.constData());
        return false;
    }
    m_fd = std::move(fd);
    m_drzitel = precitat(m_fd.get());
    return true;
}

void claZamokDatabazy::Uvolnit()
{
    if (!m_fd.valid())
        return;
    const QByteArray cesta = QFile::encodeName(m_cesta);
    // The name is removed only while it still leads to this file, since after a takeover it
    // belongs to the new holder. Closing the descriptor drops the flock.
    if (rovnakySubor(m_fd.get(), cesta))
        ::unlink(cesta.constData());
    m_fd.reset();
}

QString claZamokDatabazy::Popis(const Drzitel &d)
{
    // Times are stored in UTC and shown in local time. An unreadable time, user or host prints as
    // "?".
    const QDateTime od = d.od.toLocalTime();
    QString cas = QStringLiteral("?");
    if (od.isValid()) {
        // Fixed forms: the system's locale (often C) would print seconds
        // or an English month into a Slovak sentence.
        cas = od.toString(QStringLiteral("H:mm"));
        // Day, month and year are added only when the lock is not from today.
        if (od.date() != TeboClock::now().date())
            cas = od.toString(QStringLiteral("d. M. yyyy")) + QLatin1Char(' ') + cas;
    }
    const auto alebo = [](const QString &t) { return t.isEmpty() ? QStringLiteral("?") : t; };
    return LokalizujText(QStringLiteral("Databázu má otvorenú ~!1 na počítači ~!2 od ~!3"),
                         {alebo(d.pouzivatel), alebo(d.pocitac), cas});
}

claZamokDatabazy::Otvorenie claZamokDatabazy::OtvoritVOkne(QWidget *okno)
{
    const Stav s = Ziskat();
    if (s == Stav::Ziskany)
        return Otvorenie::Zamknuta;
    if (s == Stav::Chyba) {
        UiDialogs::message(SpravaSuboru(NA_PREKLAD("Databázu nie je možné zamknúť, otvorí sa len na čítanie"),
                                        m_databaza, m_chyba),
                           UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
        return Otvorenie::LenNaCitanie;
    }
    QString text = Popis(m_drzitel) + QLatin1Char('.');
    if (s == Stav::Zastaraly)
        text += kCrLf + LokalizujText(QStringLiteral("Zámok je z iného počítača a starší ako deň: program, ktorý ho "
                                                     "vytvoril, už asi nebeží."));
    text += kCrLf + kCrLf + LokalizujText(QStringLiteral("Áno: otvoriť len na čítanie (uložiť sa dá ako iný súbor)"))
            + kCrLf + LokalizujText(QStringLiteral("Nie: otvoriť aj tak")) + kCrLf
            + LokalizujText(QStringLiteral("Zrušiť: neotvárať"));
    // The default answer is No (open anyway) for a stale lock and Yes (read-only) otherwise. Any
    // answer other than Yes or No cancels.
    const UiDialogs::Answer a = UiDialogs::message(text, UiDialogs::YesNoCancel, UiDialogs::Question,
                                                   s == Stav::Zastaraly ? UiDialogs::AnswerNo : UiDialogs::AnswerYes,
                                                   okno);
    if (a == UiDialogs::AnswerYes)
        return Otvorenie::LenNaCitanie;
    if (a != UiDialogs::AnswerNo)
        return Otvorenie::Zrusene;
    // Opening anyway takes the lock over. If that fails, the database still opens read-only, and
    // the reason is shown.
    if (Prevziat())
        return Otvorenie::Zamknuta;
    UiDialogs::message(SpravaSuboru(NA_PREKLAD("Databázu nie je možné zamknúť, otvorí sa len na čítanie"), m_databaza,
                                    m_chyba),
                       UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
    return Otvorenie::LenNaCitanie;
}
