#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A key reader on a 1-Wire adapter served by the OWFS library: the port
// "owfs:ARGS" carries the library's own device argument (-u for the USB
// adapter, -d /dev/ttyUSB0 for a serial one, host:port for an owserver,
// --fake=01.XXXXXXXXXXXX for a simulated bus).
//
// A worker thread opens the library and lists the bus every kIntervalMs; each
// key of family 01 that is new on the bus comes out of CommInput as the line
// a serial reader sends for it, so the same check and delivery handle it. A
// key held on the adapter comes once. Opening a network source may block for
// seconds, which is why nothing of the library runs on the caller's thread.
// The library is one per process: a second source waits for the first to close.
class claOwfsCitacka
{
public:
    static constexpr int kIntervalMs = 150;

    explicit claOwfsCitacka(const QString &port);
    ~claOwfsCitacka();
    claOwfsCitacka(const claOwfsCitacka &) = delete;
    claOwfsCitacka &operator=(const claOwfsCitacka &) = delete;

    // Starts the worker; whether the source opens shows later in Lost.
    void OpenPort();
    bool Opened() const { return m_worker.joinable(); }
    // Stops the worker and closes the library.
    void ClosePort();
    // The source could not be opened or the bus stopped answering; nothing
    // more comes. The owner still closes it.
    bool Lost() const { return m_lost.load(); }
    // Why the source is lost (empty while it is not).
    QString LostReason() const;
    QString portname() const { return m_portname; }
    // The reader lines of the keys touched since the last call; never waits.
    QString CommInput();
    // The key entries on the bus at the last listing. Given to a source
    // before OpenPort, they count as already there: a reader opened again
    // does not deliver a key held on it once more.
    QStringList HeldEntries() const;
    void SetHeldEntries(const QStringList &entries);
    // Completed bus listings so far (the next one is awaited on it).
    std::uint64_t Listings() const { return m_listings.load(); }

    // Whether a port name is an OWFS source ("owfs:" in any letter case).
    static bool IsOwfsPort(const QString &port);
    // The library's argument of an OWFS port ("" when there is none).
    static QString OwfsArguments(const QString &port);
    // The key entries (family 01, for example "01.A54DCA182500") of a bus
    // directory listing ("01.A54DCA182500/,bus.0/,..."), in listed order.
    static QStringList KeyEntries(const QByteArray &listing);
    // The codes of teraz that were not on the bus in predtym, in order and
    // each once: a key held on the adapter is new only when first seen.
    static QStringList NewCodes(const QStringList &predtym, const QStringList &teraz);

private:
    void run(const QByteArray &arguments);
    void lose(const QString &reason);
    // Waits for the poll interval; false when the source is closing.
    bool pause(int ms);

    QString m_portname;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_lost{false};
    std::atomic<std::uint64_t> m_listings{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QString m_pending;
    QStringList m_held;
    QString m_lostReason;
};
