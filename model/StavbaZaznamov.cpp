#include "model/StavbaZaznamov.h"

#include "model/XmlDokument.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace {

// Elements are taken in small batches, so that a thread that starts late or
// runs slowly leaves the rest to the others.
constexpr size_t kDavka = 64;
// Records are handed over in runs of about this many: enough to make each
// hand-over cheap, few enough that they are still in the cache.
constexpr size_t kBehom = 512;
// Below this many elements a thread of its own does not pay for itself.
constexpr size_t kNajmenejNaVlakno = 256;
// More threads would mostly add text tables and allocator arenas.
constexpr int kNajviacVlakien = 4;

class Praca
{
public:
    explicit Praca(const std::vector<XmlUzol> &prvky)
        : m_prvky(prvky), m_zaznamy(prvky.size()), m_davky((prvky.size() + kDavka - 1) / kDavka),
          m_hotova(new std::atomic<bool>[m_davky])
    {
        for (size_t i = 0; i < m_davky; ++i)
            m_hotova[i].store(false, std::memory_order_relaxed);
    }

    // Builds batches until none is left.
    void stavat()
    {
        // Equal texts are shared within one thread's records: the table is
        // not shared between threads.
        XmlZdielaneTexty texty;
        while (stavatDavku(texty)) {
        }
    }

    // One batch; false when none is left.
    bool stavatDavku(XmlZdielaneTexty &texty)
    {
        const size_t d = m_dalsia.fetch_add(1, std::memory_order_relaxed);
        if (d >= m_davky)
            return false;
        const size_t po = std::min(m_prvky.size(), (d + 1) * kDavka);
        for (size_t i = d * kDavka; i < po; ++i) {
            auto id = std::make_shared<claIdentifikator>();
            id->ParseXml(m_prvky[i], nullptr, &texty);
            m_zaznamy[i] = std::move(id);
        }
        m_hotova[d].store(true, std::memory_order_release);
        return true;
    }

    // After a failure no thread starts another batch.
    void zastavit() { m_dalsia.store(m_davky, std::memory_order_relaxed); }

    // Hands over the finished batches that follow those handed over, once
    // they make a run (or all, with vsetky).
    void odovzdat(const StavbaZaznamov::Odovzdanie &f, bool vsetky)
    {
        size_t po = m_odovzdane;
        while (po < m_davky && m_hotova[po].load(std::memory_order_acquire))
            ++po;
        if (po == m_odovzdane || (!vsetky && (po - m_odovzdane) * kDavka < kBehom))
            return;
        const size_t od = m_odovzdane * kDavka;
        const size_t doKonca = std::min(m_prvky.size(), po * kDavka);
        m_beh.assign(std::make_move_iterator(m_zaznamy.begin() + qsizetype(od)),
                     std::make_move_iterator(m_zaznamy.begin() + qsizetype(doKonca)));
        m_odovzdane = po;
        f(od, m_beh);
    }

    bool vsetkyOdovzdane() const { return m_odovzdane == m_davky; }

private:
    const std::vector<XmlUzol> &m_prvky;
    std::vector<IdentifikatorPtr> m_zaznamy;
    const size_t m_davky;
    std::unique_ptr<std::atomic<bool>[]> m_hotova;
    std::atomic<size_t> m_dalsia{0};
    size_t m_odovzdane = 0; // batches handed over (caller's thread only)
    std::vector<IdentifikatorPtr> m_beh;
};

class Pomocnik : public QRunnable
{
public:
    Pomocnik(Praca &praca, QSemaphore &hotovo) : m_praca(praca), m_hotovo(hotovo) { setAutoDelete(false); }
    void run() override
    {
        try {
            m_praca.stavat();
        } catch (...) {
            m_chyba = std::current_exception();
            m_praca.zastavit();
        }
        m_hotovo.release();
    }
    std::exception_ptr chyba() const { return m_chyba; }

private:
    Praca &m_praca;
    QSemaphore &m_hotovo;
    std::exception_ptr m_chyba;
};

// Waits for the helpers on every way out: they read the document and write
// into the work, which the caller's frame holds.
class Pomocnici
{
public:
    Pomocnici(Praca &praca, size_t pocet) : m_praca(praca)
    {
        for (size_t i = 0; i < pocet; ++i)
            m_pomocnici.push_back(std::make_unique<Pomocnik>(praca, m_hotovo));
        // A helper that cannot be started leaves its part to the others.
        size_t spustene = 0;
        try {
            for (const auto &p : m_pomocnici) {
                m_pool->start(p.get());
                ++spustene;
            }
        } catch (...) {
            m_pomocnici.resize(spustene);
        }
    }
    ~Pomocnici()
    {
        m_praca.zastavit();
        pockat();
    }
    Pomocnici(const Pomocnici &) = delete;
    Pomocnici &operator=(const Pomocnici &) = delete;

    // Returns when no helper runs; a helper that has not started by now has
    // nothing left to do. The first helper's failure, if any.
    std::exception_ptr pockat()
    {
        for (const auto &p : m_pomocnici)
            if (m_pool->tryTake(p.get()))
                m_hotovo.release();
        m_hotovo.acquire(int(m_pomocnici.size()));
        std::exception_ptr chyba;
        for (const auto &p : m_pomocnici)
            if (!chyba)
                chyba = p->chyba();
        m_pomocnici.clear();
        return chyba;
    }

private:
    Praca &m_praca;
    QThreadPool *m_pool = QThreadPool::globalInstance();
    QSemaphore m_hotovo;
    std::vector<std::unique_ptr<Pomocnik>> m_pomocnici;
};

} // namespace

void StavbaZaznamov::postavit(const std::vector<XmlUzol> &prvky, const Odovzdanie &odovzdat)
{
    if (prvky.empty())
        return;
    Praca praca(prvky);
    const size_t vlakna = std::clamp<size_t>(prvky.size() / kNajmenejNaVlakno, 1,
                                             size_t(std::clamp(QThread::idealThreadCount(), 1, kNajviacVlakien)));
    Pomocnici pomocnici(praca, vlakna - 1);
    // This thread builds too, and hands over what is ready between its
    // batches, while the helpers build on.
    XmlZdielaneTexty texty;
    while (praca.stavatDavku(texty))
        praca.odovzdat(odovzdat, false);
    if (const std::exception_ptr chyba = pomocnici.pockat())
        std::rethrow_exception(chyba);
    praca.odovzdat(odovzdat, true);
    Q_ASSERT(praca.vsetkyOdovzdane());
}
