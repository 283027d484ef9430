#include "ui/claCitackaIdentifikatorov.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/modOtvoreniePortu.h"
#include "model/modDowCRC.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {
// Passes the checksum test, but readers send it when nothing real was read.
const QString kZahodenyKod = QStringLiteral("0000ffffff0000f0");
constexpr qsizetype kDlzkaKodu = 16;
// A reader that never ends its lines must not grow the buffer forever.
constexpr qsizetype kMaxPrijatyText = 64 * 1024;
}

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
    auto port = OtvoritKomunikacnyPort(TypPortuCitacka, false, true, okno);
    if (!port)
        return false;
    if (okno)
        okno->setWindowTitle(okno->windowTitle() + QStringLiteral(" [") + port->portname() + QLatin1Char(']'));
    NastavitPort(std::move(port));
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

void claCitackaIdentifikatorov::Zatvorit()
{
    m_timer->stop();
    m_cakajuciKod.clear();
    if (m_port) {
        m_port->ClosePort();
        m_port.reset();
    }
}

QString claCitackaIdentifikatorov::SpravaOStrate() const
{
    return LokalizujText(QStringLiteral("Čítačka identifikátorov bola odpojená")) + QStringLiteral(" [")
           + (m_port ? m_port->portname() : QString()) + QLatin1Char(']');
}

QString claCitackaIdentifikatorov::KodZRiadku(const QString &riadok)
{
    static const QString znacky[] = {QStringLiteral("K="), QStringLiteral("K1="), QStringLiteral("K2="),
                                     QStringLiteral("K0")};
    for (const QString &znacka : znacky) {
        const qsizetype i = riadok.indexOf(znacka, 0, Qt::CaseInsensitive);
        if (i < 0)
            continue;
        const QString kod = riadok.mid(i + znacka.size(), kDlzkaKodu);
        if (!KontrolaIdentifikatora(kod, false))
            return QString();
        if (kod.compare(kZahodenyKod, Qt::CaseInsensitive) == 0)
            return QString();
        return kod;
    }
    return QString();
}

QString claCitackaIdentifikatorov::NajnovsiKod(QString &prijatyText)
{
    const QStringView crlf = u"\r\n";
    const qsizetype posledny = prijatyText.lastIndexOf(crlf);
    QString kod;
    if (posledny >= 0) {
        // From the newest line back to the first that carries a code; the
        // older ones came faster than a person can hold keys.
        qsizetype koniec = posledny;
        while (kod.isEmpty()) {
            const qsizetype predosly = koniec >= 2 ? prijatyText.lastIndexOf(crlf, koniec - 2) : -1;
            const qsizetype zaciatok = predosly < 0 ? 0 : predosly + 2;
            kod = KodZRiadku(prijatyText.mid(zaciatok, koniec - zaciatok));
            if (predosly < 0)
                break;
            koniec = predosly;
        }
        prijatyText.remove(0, posledny + 2);
    }
    if (prijatyText.size() > kMaxPrijatyText)
        prijatyText = prijatyText.right(kMaxPrijatyText);
    return kod;
}

void claCitackaIdentifikatorov::timZadanieIdentifikatora_Timer()
{
    if (!m_port || !m_txtIdentifikator)
        return;
    if (m_txtIdentifikator->isReadOnly())
        return;
    m_prijatyText += m_port->CommInput();
    if (m_port->Lost() && !m_stratena) {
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
    const QString prijaty = std::exchange(m_cakajuciKod, QString());
    m_odPoslednehoKodu.start();
    m_txtIdentifikator->setText(prijaty);
    Q_EMIT KodPrijaty(prijaty);
}
