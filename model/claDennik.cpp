#include "model/claDennik.h"

#include "platform/BoundedFile.h"
#include "platform/AtomicFile.h"
#include "platform/NaPreklad.h"
#include "platform/TeboClock.h"
#include "platform/modLokalizacia2_0.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>

#include <cerrno>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How much journal may grow between two updates of its index by writers
// that append other events than sends.
constexpr qint64 kKrokIndexu = 256 * 1024;
// A journal read whole (the journal window) is refused beyond this: some
// million events.
constexpr qint64 kMaxVelkost = 1024LL * 1024 * 1024;

QString systemovaChyba(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString chybaCitania(const QString &cesta, const QString &dovod)
{
    return SpravaSuboru(NA_PREKLAD("Chyba bola počas čítania súboru"), cesta, dovod);
}

// Opens a journal for reading parts of it. Only a regular file is opened,
// and without waiting: a FIFO or a device in its place must not hang the
// window that asks for the door's state.
bool otvoritNaCitanie(QFile &f, const QString &cesta, QString *chyba)
{
    const int fd = ::open(QFile::encodeName(cesta).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (chyba)
            *chyba = chybaCitania(cesta, systemovaChyba(errno));
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (chyba)
            *chyba = chybaCitania(cesta, LokalizujText(QStringLiteral("Nie je to obyčajný súbor.")));
        return false;
    }
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (chyba)
            *chyba = chybaCitania(cesta, f.errorString());
        return false;
    }
    return true;
}

bool jeOverene(const claUdalostDennika &u)
{
    return u.detaily.value(QStringLiteral("result")).toString() == QLatin1String("verified");
}

// A whole line of the journal at pos, or nothing.
std::optional<claUdalostDennika> udalostNa(QFile &f, qint64 pos)
{
    if (pos < 0 || !f.seek(pos))
        return std::nullopt;
    const QByteArray riadok = f.readLine(16 * 1024 * 1024);
    if (!riadok.endsWith('\n'))
        return std::nullopt;
    auto u = claUdalostDennika::ZRiadku(riadok);
    if (u)
        u->pozicia = pos;
    return u;
}

// The index: "1 <bytes looked through> <last send> <last verified send>",
// offsets -1 when there is none.
struct Index
{
    qint64 prezrete = 0;
    qint64 posledne = -1;
    qint64 overene = -1;
};

Index citatIndex(const QString &cesta)
{
    QFile f(cesta);
    Index i;
    if (!f.open(QIODevice::ReadOnly))
        return i;
    const QList<QByteArray> casti = f.read(128).trimmed().split(' ');
    if (casti.size() != 4 || casti.at(0) != "1")
        return i;
    bool ok1 = false, ok2 = false, ok3 = false;
    Index n{casti.at(1).toLongLong(&ok1), casti.at(2).toLongLong(&ok2), casti.at(3).toLongLong(&ok3)};
    return ok1 && ok2 && ok3 && n.prezrete >= 0 ? n : i;
}

void zapisatIndex(const QString &cesta, const Index &i)
{
    // Only a cache: a lost or stale index costs a longer look, never a
    // wrong answer, so it is not synced.
    QSaveFile f(cesta);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QByteArray("1 ") + QByteArray::number(i.prezrete) + ' ' + QByteArray::number(i.posledne)
            + ' ' + QByteArray::number(i.overene) + '\n');
    f.commit();
}

} // namespace

claDennik::claDennik(const claOperatorDennika &kto)
    : m_kto(kto)
{
}

QString claDennik::CestaPre(const QString &databaza)
{
    return databaza.isEmpty() ? QString() : AtomicFile::target(databaza) + QStringLiteral(".dennik");
}

bool claDennik::JeZmena(const QString &akcia)
{
    static const char *const zmeny[] = {kPridany, kUpraveny, kVymazany, kStrateny, kNajdeny,
                                        kImport,  kVlozenie, kZlucenie, kNacitanie, kVlastnosti,
                                        kObnoveny, kSpat,    kZnova};
    for (const char *z : zmeny)
        if (akcia == QLatin1String(z))
            return true;
    return false;
}

bool claDennik::setDatabaza(const QString &databaza, QString *chyba)
{
    m_databaza = databaza;
    if (databaza.isEmpty() || m_cakajuce.isEmpty())
        return true;
    QByteArray riadky;
    bool odoslanie = false;
    for (const claUdalostDennika &u : std::as_const(m_cakajuce)) {
        riadky += u.RiadokJson() + '\n';
        odoslanie = odoslanie || u.akcia == QLatin1String(kOdoslanie);
    }
    if (!zapisatRiadky(riadky, odoslanie, chyba))
        return false;
    m_cakajuce.clear();
    return true;
}

bool claDennik::Zapisat(const QString &akcia, const QJsonObject &detaily, QString *chyba)
{
    claUdalostDennika u;
    u.cas = TeboClock::now().toUTC();
    u.kto = m_kto;
    u.akcia = akcia;
    u.detaily = detaily;
    return Zapisat(std::move(u), chyba);
}

bool claDennik::Zapisat(claUdalostDennika udalost, QString *chyba)
{
    if (!udalost.cas.isValid())
        udalost.cas = TeboClock::now().toUTC();
    m_cakajuce.append(std::move(udalost));
    if (m_databaza.isEmpty())
        return true;
    return setDatabaza(m_databaza, chyba);
}

bool claDennik::zapisatRiadky(const QByteArray &riadky, bool odoslanie, QString *chyba)
{
    const QString databaza = AtomicFile::target(m_databaza);
    const QString cesta = databaza + QStringLiteral(".dennik");
    auto zlyhanie = [&](int err) {
        if (chyba)
            *chyba = SpravaSuboru(NA_PREKLAD("Chyba bola počas zápisu do súboru"), cesta, systemovaChyba(err));
        return false;
    };
    // Never through a link of its own: the journal holds codes and owners.
    const int fd = ::open(QFile::encodeName(cesta).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return zlyhanie(errno);
    struct FdGuard {
        int fd;
        ~FdGuard() { ::close(fd); }
    } guard{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return zlyhanie(errno);
    if (!S_ISREG(st.st_mode))
        return zlyhanie(EINVAL);
    // The database's mode and group, as a save gives them.
    struct stat db{};
    if (::stat(QFile::encodeName(databaza).constData(), &db) == 0) {
        if (st.st_gid != db.st_gid) {
            const int skupina = ::fchown(fd, uid_t(-1), db.st_gid);
            Q_UNUSED(skupina);
        }
        if ((st.st_mode & 07777) != (db.st_mode & 0666))
            ::fchmod(fd, db.st_mode & 0666);
    }
    // A torn last line (a program killed mid-append; read back, so the
    // journal is opened for reading too) stays alone on its
    // line, where readers skip it.
    QByteArray data = riadky;
    char posledny = '\n';
    if (st.st_size > 0 && ::pread(fd, &posledny, 1, st.st_size - 1) == 1 && posledny != '\n')
        data.prepend('\n');
    // One write: appends of several programs never interleave inside a line.
    qint64 zapisane = 0;
    while (zapisane < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + zapisane, size_t(data.size() - zapisane));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return zlyhanie(n < 0 ? errno : ENOSPC);
        zapisane += n;
    }
    // Once written, the event outlives a killed program; the sync that
    // makes it outlive a power cut runs beside the user's next step, since
    // it costs milliseconds on a slow disk.
    const int kopia = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kopia >= 0) {
        QThreadPool::globalInstance()->start([kopia] {
            ::fdatasync(kopia);
            ::close(kopia);
        });
    } else if (::fdatasync(fd) != 0) {
        return zlyhanie(errno);
    }
    const qint64 koniec = ::lseek(fd, 0, SEEK_CUR);
    if (odoslanie || koniec / kKrokIndexu != (koniec - data.size()) / kKrokIndexu)
        PosledneOdoslania(m_databaza);
    return true;
}

QList<claUdalostDennika> claDennik::Nacitat(const QString &databaza, QString *chyba)
{
    QList<claUdalostDennika> udalosti;
    const QString cesta = CestaPre(databaza);
    BoundedFile f = BoundedFile::read(cesta, kMaxVelkost);
    if (f.status() == BoundedFile::Missing)
        return udalosti;
    if (!f.ok()) {
        if (chyba)
            *chyba = chybaCitania(cesta, LokalizujText(f.reason()));
        return udalosti;
    }
    const QByteArray obsah = f.takeData();
    qsizetype zaciatok = 0;
    while (zaciatok < obsah.size()) {
        qsizetype koniec = obsah.indexOf('\n', zaciatok);
        // A last line without its line end was torn by a killed program.
        if (koniec < 0)
            break;
        if (auto u = claUdalostDennika::ZRiadku(obsah.mid(zaciatok, koniec - zaciatok))) {
            u->pozicia = zaciatok;
            udalosti.append(std::move(*u));
        }
        zaciatok = koniec + 1;
    }
    for (qsizetype i = udalosti.size() - 1; i >= 0; --i) {
        const QString &a = udalosti.at(i).akcia;
        if (a == QLatin1String(kUlozenie) || a == QLatin1String(kUlozenieAko))
            break;
        udalosti[i].neulozena = JeZmena(a);
    }
    return udalosti;
}

claDennik::Odoslania claDennik::PosledneOdoslania(const QString &databaza, QString *chyba)
{
    Odoslania vysledok;
    const QString cesta = CestaPre(databaza);
    QFile f;
    if (cesta.isEmpty() || !QFileInfo::exists(cesta) || !otvoritNaCitanie(f, cesta, chyba))
        return vysledok;
    const QString cestaIndexu = cesta + QStringLiteral(".idx");
    const qint64 velkost = f.size();
    Index index = citatIndex(cestaIndexu);
    if (index.prezrete > velkost)
        index = Index{};
    if (index.posledne >= 0) {
        vysledok.posledne = udalostNa(f, index.posledne);
        if (!vysledok.posledne || vysledok.posledne->akcia != QLatin1String(kOdoslanie))
            index = Index{}, vysledok.posledne.reset();
    }
    if (index.overene >= 0) {
        // Mostly the last send is the verified one: its line (the codes of
        // a whole door) is read once.
        vysledok.overene = index.overene == index.posledne && vysledok.posledne ? vysledok.posledne
                                                                                 : udalostNa(f, index.overene);
        if (!vysledok.overene || !jeOverene(*vysledok.overene))
            index = Index{}, vysledok = Odoslania{};
    }

    // Looks through what was appended since, a block at a time; only whole
    // lines count as looked through.
    const QByteArray znacka = QByteArrayLiteral("\"action\":\"sent\"");
    qint64 pos = index.prezrete;
    if (!f.seek(pos))
        return vysledok;
    QByteArray zvysok;
    const qint64 zaciatok = pos;
    while (!f.atEnd()) {
        QByteArray blok = zvysok + f.read(1 << 20);
        if (blok.size() == zvysok.size())
            break;
        qsizetype od = 0;
        for (;;) {
            const qsizetype nl = blok.indexOf('\n', od);
            if (nl < 0)
                break;
            const QByteArrayView riadok(blok.constData() + od, nl - od);
            if (riadok.contains(znacka)) {
                if (auto u = claUdalostDennika::ZRiadku(riadok.toByteArray());
                    u && u->akcia == QLatin1String(kOdoslanie)) {
                    u->pozicia = pos + od;
                    index.posledne = u->pozicia;
                    if (jeOverene(*u)) {
                        index.overene = u->pozicia;
                        vysledok.overene = u;
                    }
                    vysledok.posledne = std::move(u);
                }
            }
            od = nl + 1;
        }
        pos += od;
        zvysok = blok.mid(od);
    }
    index.prezrete = pos;
    if (pos != zaciatok)
        zapisatIndex(cestaIndexu, index);
    return vysledok;
}

std::optional<claUdalostDennika> claDennik::OvereneOdoslaniePred(const QString &databaza, qint64 pozicia)
{
    QFile f;
    if (pozicia <= 0 || !otvoritNaCitanie(f, CestaPre(databaza), nullptr))
        return std::nullopt;
    const QByteArray znacka = QByteArrayLiteral("\"action\":\"sent\"");
    constexpr qint64 kBlok = 1 << 20;
    qint64 koniec = qMin(pozicia, f.size());
    // The start of the line that the later block began inside.
    QByteArray zvysok;
    while (koniec > 0) {
        const qint64 zaciatok = qMax<qint64>(0, koniec - kBlok);
        if (!f.seek(zaciatok))
            return std::nullopt;
        const QByteArray blok = f.read(koniec - zaciatok) + zvysok;
        qsizetype od = 0;
        if (zaciatok > 0) {
            od = blok.indexOf('\n') + 1;
            if (od == 0) {
                zvysok = blok;
                koniec = zaciatok;
                continue;
            }
        }
        // The whole lines of the block, the last one first.
        std::vector<qsizetype> riadky;
        for (qsizetype i = od; i < blok.size();) {
            const qsizetype nl = blok.indexOf('\n', i);
            if (nl < 0)
                break;
            if (QByteArrayView(blok.constData() + i, nl - i).contains(znacka))
                riadky.push_back(i);
            i = nl + 1;
        }
        for (auto it = riadky.rbegin(); it != riadky.rend(); ++it) {
            const qsizetype nl = blok.indexOf('\n', *it);
            auto u = claUdalostDennika::ZRiadku(blok.mid(*it, nl - *it));
            if (u && u->akcia == QLatin1String(kOdoslanie) && jeOverene(*u)) {
                u->pozicia = zaciatok + *it;
                return u;
            }
        }
        zvysok = blok.left(od);
        koniec = zaciatok;
    }
    return std::nullopt;
}
