/*
 * Wraps a claComm6_9 port so that waiting costs no busy loop. Cakat and Poslat both go through
 * cakatNa, which runs a nested QEventLoop. A socket notifier on the port descriptor, a single-shot
 * timer capped at kNajdlhsiPriechodMs, or Zobudit ends that loop. m_slucka points at the running
 * loop so Zobudit can quit it. Prijat and Poslat keep running counts of the characters received
 * and sent.
 */
#include "comm/claSpojenie.h"

#include "comm/claComm6_9.h"
#include "comm/claRozhranieUlohy.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

claSpojenie::claSpojenie(claComm6_9 &port, claRozhranieUlohy &rozhranie)
    : m_port(port), m_rozhranie(rozhranie)
{
    const int fd = port.PortHandle();
    // Without a valid handle there are no notifiers, and cakatNa waits on its timer alone. The
    // notifiers stay disabled except during a wait.
    if (fd >= 0) {
        m_citanie = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        m_citanie->setEnabled(false);
        m_zapis = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        m_zapis->setEnabled(false);
    }
}

claSpojenie::~claSpojenie() = default;

bool claSpojenie::Strateny() const
{
    return m_port.Lost();
}

QString claSpojenie::Prijat()
{
    const QString prislo = m_port.CommInput();
    m_prijate += prislo.size();
    return prislo;
}

void claSpojenie::Zobudit()
{
    if (m_slucka)
        m_slucka->quit();
}

void claSpojenie::cakatNa(QSocketNotifier *notifier, int maxMs)
{
    QEventLoop slucka;
    QTimer casovac;
    casovac.setSingleShot(true);
    QObject::connect(&casovac, &QTimer::timeout, &slucka, &QEventLoop::quit);
    // A lost port reports a hang-up on every look; it is not waited on.
    const bool naPorte = notifier && !m_port.Lost();
    QMetaObject::Connection spojenie;
    if (naPorte) {
        spojenie = QObject::connect(notifier, &QSocketNotifier::activated, &slucka, &QEventLoop::quit);
        notifier->setEnabled(true);
    }
    casovac.start(qBound(0, maxMs, kNajdlhsiPriechodMs));
    // The outer loop is saved and restored, so a wait nested inside another leaves m_slucka
    // pointing at the loop that is still running.
    QEventLoop *predosla = m_slucka;
    m_slucka = &slucka;
    slucka.exec();
    m_slucka = predosla;
    if (naPorte) {
        notifier->setEnabled(false);
        QObject::disconnect(spojenie);
    }
}

void claSpojenie::Cakat(int maxMs)
{
    // Text put back into the port is there already.
    if (m_port.InBufferCount() > 0 && !m_port.Lost()) {
        QEventLoop slucka;
        slucka.processEvents(QEventLoop::AllEvents);
        return;
    }
    cakatNa(m_citanie.get(), maxMs);
}

bool claSpojenie::Poslat(const QString &text)
{
    // Ten bits per character: 20 characters at 9600 baud need 20 * 10 * 1000 / 9600 = 20 ms, so
    // the limit is 2 * 20 + 2000 = 2040 ms. qMax keeps a zero baud rate from dividing by zero.
    const qint64 potrebneMs = qint64(text.size()) * 10 * 1000 / qMax(1, m_port.BaudRate());
    const qint64 limitMs = 2 * potrebneMs + 2000;
    QElapsedTimer cas;
    cas.start();
    QString zvysok = text;
    for (;;) {
        const qsizetype vzate = m_port.CommOutputNoWait(zvysok);
        m_poslane += vzate;
        zvysok.remove(0, vzate);
        if (m_port.Lost())
            return false;
        if (zvysok.isEmpty())
            return true;
        if (m_rozhranie.Prerusit() || cas.elapsed() > limitMs)
            return false;
        // The wait lasts until the port is writable or the remaining time passes, and cakatNa
        // still caps each pass.
        cakatNa(m_zapis.get(), int(limitMs - cas.elapsed()) + 1);
    }
}
