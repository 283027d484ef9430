/*
 * Polls an identifier reader, either a serial port or an OWFS source, on a 10 ms timer and writes
 * accepted codes into a line edit. Otvorit opens the port and hands it to NastavitPort or
 * NastavitZdrojOwfs. Both of these first call Zatvorit, so only one source is ever held. When
 * Zatvorit closes an OWFS source, it keeps that source's held keys and name, so that reopening the
 * same source does not deliver those keys again. Each tick appends the received text, takes out
 * the newest code and limits how often codes are shown.
 */
#include "ui/claCitackaIdentifikatorov.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/modOtvoreniePortu.h"
#include "comm/modRiadkyCitacky.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <utility>


claCitackaIdentifikatorov::claCitackaIdentifikatorov(QLineEdit *txtIdentifikator, QObject *parent)
    : QObject(parent), m_txtIdentifikator(txtIdentifikator)
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timZadanieIdentifikatora"));
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &claCitackaIdentifikatorov::timZadanieIdentifikatora_Timer);
}

claCitackaIdentifikatorov::~claCitackaIdentifikatorov()
{
    Zatvorit();
}

bool claCitackaIdentifikatorov::Otvorit(QWidget *okno)
{
    std::unique_ptr<claOwfsCitacka> owfs;
    // A serial port comes back as the return value and an OWFS source through the out-parameter.
    // Either one may be the one that opened.
    auto port = OtvoritKomunikacnyPort(TypPortuCitacka, false, true, okno, &owfs);
    if (!port && !owfs)
        return false;
    const QString nazov = port ? port->portname() : owfs->portname();
    if (okno)
        okno->setWindowTitle(okno->windowTitle() + QStringLiteral(" [") + nazov + QLatin1Char(']'));
    if (port)
        NastavitPort(std::move(port));
    else
        NastavitZdrojOwfs(std::move(owfs));
    return true;
}

void claCitackaIdentifikatorov::NastavitPort(std::unique_ptr<claComm6_9> port)
{
    Zatvorit();
    m_port = std::move(port);
    m_stratena = false;
    if (m_port)
        m_timer->start();
}

void claCitackaIdentifikatorov::NastavitZdrojOwfs(std::unique_ptr<claOwfsCitacka> zdroj)
{
    Zatvorit();
    m_owfs = std::move(zdroj);
    m_stratena = false;
    if (m_owfs) {
        // Held keys are handed back only to an unopened source with the same name as the last one
        // closed.
        if (!m_owfs->Opened()) {
            if (m_owfs->portname() == m_poslednyOwfs)
                m_owfs->SetHeldEntries(m_drzaneOwfs);
            m_owfs->OpenPort();
        }
        m_timer->start();
    }
}

void claCitackaIdentifikatorov::Zatvorit()
{
    m_timer->stop();
    m_cakajuciKod.clear();
    if (m_port) {
        m_port->ClosePort();
        m_port.reset();
    }
    if (m_owfs) {
        m_owfs->ClosePort();
        m_drzaneOwfs = m_owfs->HeldEntries();
        m_poslednyOwfs = m_owfs->portname();
        m_owfs.reset();
    }
}

QString claCitackaIdentifikatorov::NazovCitacky() const
{
    return m_port ? m_port->portname() : m_owfs ? m_owfs->portname() : QString();
}

QString claCitackaIdentifikatorov::SpravaOStrate() const
{
    return LokalizujText(QStringLiteral("Čítačka identifikátorov bola odpojená")) + QStringLiteral(" [")
           + NazovCitacky() + QLatin1Char(']');
}

QString claCitackaIdentifikatorov::KodZRiadku(const QString &riadok)
{
    return KodZRiadkuCitacky(riadok);
}

QString claCitackaIdentifikatorov::NajnovsiKod(QString &prijatyText)
{
    return NajnovsiKodCitacky(prijatyText);
}

void claCitackaIdentifikatorov::timZadanieIdentifikatora_Timer()
{
    if ((!m_port && !m_owfs) || !m_txtIdentifikator)
        return;
    // While the field is read-only nothing is read and no code is delivered.
    if (m_txtIdentifikator->isReadOnly())
        return;
    m_prijatyText += m_port ? m_port->CommInput() : m_owfs->CommInput();
    const bool stratena = m_port ? m_port->Lost() : m_owfs->Lost();
    // The signal is emitted once per source; m_stratena is reset only when a new source is set.
    if (stratena && !m_stratena) {
        // Nothing more will come; a line that was complete is still handled.
        m_stratena = true;
        m_timer->stop();
        Q_EMIT CitackaStratena();
    }
    const QString kod = NajnovsiKod(m_prijatyText);
    if (!kod.isEmpty())
        m_cakajuciKod = kod;
    if (m_cakajuciKod.isEmpty())
        return;
    // Too soon after the last one: the next ticks show the newest then.
    if (!m_stratena && m_odPoslednehoKodu.isValid() && m_odPoslednehoKodu.elapsed() < m_odstupMs)
        return;
    // Takes the pending code and empties it, so the same code is not written again on the next
    // tick.
    const QString prijaty = std::exchange(m_cakajuciKod, QString());
    m_odPoslednehoKodu.start();
    m_txtIdentifikator->setText(prijaty);
    Q_EMIT KodPrijaty(prijaty);
}
