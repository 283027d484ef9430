/*
 * Makes and lists dated copies of a database file. UlozitDatovanuZalohu opens the database and
 * creates a new copy with an exclusive open, under a stamp taken from the given time. It fills the
 * copy through kopirovat, then lists the folder again through kopie and removes the oldest copies
 * beyond the kept count. kopie matches file names against a pattern built from MenoZalohy, so
 * DatovaneZalohy and the pruning see the same set in the same order.
 */
#include "model/modDatovaneZalohy.h"

#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// MenoZalohy matches this suffix in any case, but the pattern in kopie matches it only in lower
// case.
const QString kPripona = QStringLiteral(".qz.xml");

QString osChyba(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// One matched copy: its file name, its stamp text and its number, which is 1 when the name has no
// "-N" part.
struct Kopia {
    QString meno;
    QString cas;
    int poradie;
};

// Copies of the name in the folder, oldest first.
QList<Kopia> kopie(const QString &adresar, const QString &meno)
{
    // The stamp is fixed-width, so comparing it as text orders copies by time. The number is
    // compared as an integer, so of two copies with one stamp, "-2" comes before "-10".
    const QRegularExpression vzor(QStringLiteral("^") + QRegularExpression::escape(meno)
                                  + QStringLiteral("\\.(\\d{8}-\\d{6})(?:-(\\d{1,9}))?\\.qz\\.xml$"));
    QList<Kopia> k;
    // Hidden and system entries are listed too, so a name beginning with a dot is still found.
    const QStringList mena = QDir(adresar).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &m : mena) {
        const QRegularExpressionMatch z = vzor.match(m);
        if (z.hasMatch())
            k.append(Kopia{m, z.captured(1), z.captured(2).isEmpty() ? 1 : z.captured(2).toInt()});
    }
    std::sort(k.begin(), k.end(), [](const Kopia &a, const Kopia &b) {
        return a.cas != b.cas ? a.cas < b.cas : a.poradie < b.poradie;
    });
    return k;
}

// Copies what is left in zdroj to ciel in 64 KiB blocks. It retries calls cut short by a signal
// and loops over partial writes, and fsync puts the data on disk before true is returned. On
// failure *chyba holds the system message.
bool kopirovat(int zdroj, int ciel, QString *chyba)
{
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(zdroj, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *chyba = osChyba(errno);
            return false;
        }
        if (n == 0)
            break;
        for (ssize_t hotovo = 0; hotovo < n;) {
            const ssize_t w = ::write(ciel, buf + hotovo, size_t(n - hotovo));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                *chyba = osChyba(errno);
                return false;
            }
            hotovo += w;
        }
    }
    if (::fsync(ciel) != 0) {
        *chyba = osChyba(errno);
        return false;
    }
    return true;
}

} // namespace

// Only the suffix is taken off, in any case, and only when a name remains before it: "db.QZ.XML"
// gives "db", while a file called just ".qz.xml" keeps its whole name.
QString MenoZalohy(const QString &databaza)
{
    const QString meno = QFileInfo(databaza).fileName();
    return meno.endsWith(kPripona, Qt::CaseInsensitive) && meno.size() > kPripona.size()
               ? meno.left(meno.size() - kPripona.size())
               : meno;
}

QStringList DatovaneZalohy(const QString &adresar, const QString &databaza)
{
    QStringList c;
    for (const Kopia &k : kopie(adresar, MenoZalohy(databaza)))
        c << QDir(adresar).filePath(k.meno);
    return c;
}

bool UlozitDatovanuZalohu(const QString &databaza, const NastavenieZaloh &n, const QDateTime &cas,
                          QString *cesta, QString *chyba)
{
    // When mkpath fails, ENOTDIR is reported if something already stands at that path, and EACCES
    // otherwise.
    if (!QDir().mkpath(n.adresar)) {
        *chyba = QFileInfo(n.adresar).exists() ? osChyba(ENOTDIR) : osChyba(EACCES);
        return false;
    }
    // The source mode read by fstat later decides which permission bits the copy gets.
    const FileDescriptor zdroj(::open(QFile::encodeName(databaza).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st{};
    if (!zdroj.valid() || ::fstat(zdroj.get(), &st) != 0) {
        *chyba = osChyba(errno);
        return false;
    }
    const QString meno = MenoZalohy(databaza);
    const QString pecat = cas.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Created exclusively: a copy made in the same second by this or
    // another program is never replaced, the next number is taken.
    QString plna;
    FileDescriptor ciel;
    // Attempt 1 takes the bare stamp, and attempts 2 to 999 append "-2" to "-999". O_NOFOLLOW
    // keeps an existing link from being written through, and any error other than a taken name
    // stops at once.
    for (int i = 1; i < 1000 && !ciel.valid(); ++i) {
        plna = QDir(n.adresar).filePath(meno + QLatin1Char('.') + pecat
                                        + (i > 1 ? QLatin1Char('-') + QString::number(i) : QString()) + kPripona);
        ciel = FileDescriptor(::open(QFile::encodeName(plna).constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!ciel.valid() && errno != EEXIST) {
            *chyba = osChyba(errno);
            return false;
        }
    }
    // Every one of the 999 names for this second is taken.
    if (!ciel.valid()) {
        *chyba = osChyba(EEXIST);
        return false;
    }
    // A partial copy is removed, so it is never counted among the kept copies.
    if (!kopirovat(zdroj.get(), ciel.get(), chyba)) {
        ::unlink(QFile::encodeName(plna).constData());
        return false;
    }
    // Readable by whoever could read the database, nobody else.
    ::fchmod(ciel.get(), st.st_mode & 0666);
    if (cesta)
        *cesta = plna;

    // The folder is listed anew so that the new copy counts. With 12 copies and ponechat 10, the
    // loop removes entries 0 and 1, the two oldest; a ponechat of 0 or less removes nothing.
    const QList<Kopia> k = kopie(n.adresar, meno);
    QStringList neodstranene;
    for (qsizetype i = 0; n.ponechat > 0 && i + n.ponechat < k.size(); ++i) {
        const QString stara = QDir(n.adresar).filePath(k[i].meno);
        if (::unlink(QFile::encodeName(stara).constData()) != 0)
            neodstranene << stara + QStringLiteral(": ") + osChyba(errno);
    }
    // The copy exists, so the result stays true; *chyba names each old copy that could not be
    // removed.
    if (!neodstranene.isEmpty())
        *chyba = neodstranene.join(QLatin1Char('\n'));
    return true;
}
