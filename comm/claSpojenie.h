#pragma once

#include <QString>
#include <memory>

class QEventLoop;
class QSocketNotifier;
class claComm6_9;
class claRozhranieUlohy;

// Waiting on an open port without spinning: every wait sleeps in the event
// loop until data arrive, a short timer runs out or Zobudit is called, so
// windows repaint, buttons stay live and a silent line costs no CPU.
// Writes go out in pieces the driver takes at once, with the event loop
// running in between, so a slow line never freezes the program.
class claSpojenie
{
public:
    claSpojenie(claComm6_9 &port, claRozhranieUlohy &rozhranie);
    ~claSpojenie();
    claSpojenie(const claSpojenie &) = delete;
    claSpojenie &operator=(const claSpojenie &) = delete;

    // Sends the whole text. False when the user aborted, the device went
    // away, or the line did not take the text in twice its time plus 2 s.
    bool Poslat(const QString &text);
    // Whatever has arrived (CommInput); never waits.
    QString Prijat();
    // One pass of a waiting loop: returns when data arrive, after maxMs, or
    // when Zobudit is called.
    void Cakat(int maxMs);
    // Ends the wait under way at once (the abort button).
    void Zobudit();
    // The device went away.
    bool Strateny() const;

    // Characters sent and received so far (the traffic of the task).
    qint64 Poslane() const { return m_poslane; }
    qint64 Prijate() const { return m_prijate; }

    claComm6_9 &Port() { return m_port; }
    claRozhranieUlohy &Rozhranie() { return m_rozhranie; }

    // Longest sleep of one pass, so that an abort is seen even without Zobudit.
    static constexpr int kNajdlhsiPriechodMs = 50;

private:
    void cakatNa(QSocketNotifier *notifier, int maxMs);

    claComm6_9 &m_port;
    claRozhranieUlohy &m_rozhranie;
    std::unique_ptr<QSocketNotifier> m_citanie;
    std::unique_ptr<QSocketNotifier> m_zapis;
    QEventLoop *m_slucka = nullptr;
    qint64 m_poslane = 0;
    qint64 m_prijate = 0;
};
