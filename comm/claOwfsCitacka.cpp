#include "comm/claOwfsCitacka.h"

#include "comm/modRiadkyCitacky.h"

#include <owcapi.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

const QString kPredpona = QStringLiteral("owfs:");
// Listings that fail in a row before the bus counts as gone (a single one
// fails now and then while a key is taken away).
constexpr int kChybnychPrehliadok = 3;

// The library is process-global: one open source at a time.
std::mutex &kniznica()
{
    static std::mutex m;
    return m;
}

// The library open for this thread's work; closed again on every way out.
class OtvorenaKniznica
{
public:
    explicit OtvorenaKniznica(const QByteArray &argumenty) : m_ok(OW_init(argumenty.constData()) >= 0) {}
    ~OtvorenaKniznica()
    {
        if (m_ok)
            OW_finish();
    }
    OtvorenaKniznica(const OtvorenaKniznica &) = delete;
    OtvorenaKniznica &operator=(const OtvorenaKniznica &) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

// OW_get's buffer, freed with the library's allocator.
struct Buffer {
    char *data = nullptr;
    size_t size = 0;
    ~Buffer() { std::free(data); }
};

// The text at a path, or an empty array with ok false.
QByteArray citat(const QByteArray &cesta, bool *ok)
{
    Buffer b;
    const ssize_t n = OW_get(cesta.constData(), &b.data, &b.size);
    *ok = n >= 0 && b.data;
    return *ok ? QByteArray(b.data, qsizetype(b.size)) : QByteArray();
}

} // namespace

claOwfsCitacka::claOwfsCitacka(const QString &port) : m_portname(port) {}

claOwfsCitacka::~claOwfsCitacka()
{
    ClosePort();
}

bool claOwfsCitacka::IsOwfsPort(const QString &port)
{
    return port.trimmed().startsWith(kPredpona, Qt::CaseInsensitive);
}

QString claOwfsCitacka::OwfsArguments(const QString &port)
{
    return IsOwfsPort(port) ? port.trimmed().mid(kPredpona.size()).trimmed() : QString();
}

QStringList claOwfsCitacka::KeyEntries(const QByteArray &listing)
{
    QStringList out;
    for (const QByteArray &polozka : listing.split(',')) {
        QByteArray p = polozka.trimmed();
        if (p.endsWith('/'))
            p.chop(1);
        // Family 01 only: the adapter's own chip (81) and the rest are no keys.
        if (p.size() == 15 && p.startsWith("01."))
            out << QString::fromLatin1(p);
    }
    return out;
}

QStringList claOwfsCitacka::NewCodes(const QStringList &predtym, const QStringList &teraz)
{
    QStringList out;
    for (const QString &kod : teraz)
        if (!predtym.contains(kod, Qt::CaseInsensitive) && !out.contains(kod, Qt::CaseInsensitive))
            out << kod;
    return out;
}

void claOwfsCitacka::OpenPort()
{
    if (Opened())
        return;
    m_stop = false;
    m_lost = false;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_pending.clear();
        m_lostReason.clear();
    }
    const QString argumenty = OwfsArguments(m_portname);
    if (argumenty.isEmpty()) {
        lose(QStringLiteral("no OWFS device argument"));
        return;
    }
    m_worker = std::thread([this, a = argumenty.toLocal8Bit()] { run(a); });
}

void claOwfsCitacka::ClosePort()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

QStringList claOwfsCitacka::HeldEntries() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_held;
}

void claOwfsCitacka::SetHeldEntries(const QStringList &entries)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_held = entries;
}

QString claOwfsCitacka::LostReason() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_lostReason;
}

QString claOwfsCitacka::CommInput()
{
    std::lock_guard<std::mutex> l(m_mutex);
    QString out;
    out.swap(m_pending);
    return out;
}

void claOwfsCitacka::lose(const QString &reason)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_lostReason = reason;
    }
    m_lost = true;
}

bool claOwfsCitacka::pause(int ms)
{
    std::unique_lock<std::mutex> l(m_mutex);
    return !m_wake.wait_for(l, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

void claOwfsCitacka::run(const QByteArray &arguments)
{
    // Another source of this process may still hold the library.
    std::unique_lock<std::mutex> drzba(kniznica(), std::defer_lock);
    while (!drzba.try_lock())
        if (!pause(20))
            return;
    const OtvorenaKniznica otvorena(arguments);
    if (!otvorena.ok()) {
        lose(QStringLiteral("OW_init failed"));
        return;
    }
    QStringList predtym = HeldEntries();
    int chybne = 0;
    do {
        bool ok = false;
        // Uncached: a key taken away must leave the listing at once.
        const QByteArray zoznam = citat("/uncached/", &ok);
        if (!ok) {
            if (++chybne >= kChybnychPrehliadok) {
                lose(QStringLiteral("the bus does not answer"));
                return;
            }
            continue;
        }
        chybne = 0;
        QStringList teraz = KeyEntries(zoznam);
        QString riadky;
        for (const QString &polozka : NewCodes(predtym, teraz)) {
            bool precitana = false;
            const QByteArray adresa = citat("/uncached/" + polozka.toLatin1() + "/address", &precitana);
            if (precitana)
                riadky += RiadokCitacky(QString::fromLatin1(adresa).trimmed());
            else
                teraz.removeAll(polozka); // gone before its address came: new again next time
        }
        predtym = teraz;
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_pending += riadky;
            m_held = teraz;
        }
        ++m_listings;
    } while (pause(kIntervalMs));
}
