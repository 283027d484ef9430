#include "comm/claProtokolZariadenia.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "comm/claSpojenie.h"

#include <QElapsedTimer>

QString claProtokolZariadenia::Poziadavka(const QString &prikaz)
{
    return QStringLiteral("@") + prikaz + QStringLiteral("\r\n");
}

bool claProtokolZariadenia::NajstOdpoved(QString &buffer, const QString &odpoved, QString &riadok)
{
    const QString hladane = QStringLiteral("@") + odpoved;
    while (VybratRiadok(buffer, hladane, Qt::CaseSensitive, riadok)) {
        if (!riadok.isEmpty())
            return true;
    }
    return false;
}

int claProtokolZariadenia::VybratRiadkyZoznamu(QString &buffer, QString &zoznam)
{
    int pocet = 0;
    qsizetype koniec;
    while ((koniec = buffer.indexOf(QStringLiteral("\r\n"))) >= 0) {
        if (buffer.startsWith(QLatin1Char('@'))) {
            zoznam += QStringView(buffer).mid(1, koniec - 1);
            zoznam += QStringLiteral("\r\n");
            ++pocet;
        }
        buffer.remove(0, koniec + 2);
    }
    if (buffer.size() > kNajdlhsiRiadok)
        buffer.clear();
    return pocet;
}

QString claProtokolZariadenia::VykonatPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis)
{
    const QString riadok = vykonat(Poziadavka(prikaz), popis, [&](QString &buffer, QString &vysledok) {
        return NajstOdpoved(buffer, odpoved, vysledok) ? Nalez::Odpoved : Nalez::Nic;
    });
    if (riadok.isEmpty() || prikaz != QLatin1String("P"))
        return riadok;
    return zbieratZoznam();
}

QString claProtokolZariadenia::zbieratZoznam()
{
    claRozhranieUlohy &ui = m_spojenie.Rozhranie();
    int pocet = 0;
    QString zoznam;
    auto vybratRiadky = [&] {
        pocet += VybratRiadkyZoznamu(m_buffer, zoznam);
        // The count first, so that a log line written for the text has it.
        if (PriNacitanomKode)
            PriNacitanomKode(pocet);
        ui.ZobrazitPopis(LokalizujText(QStringLiteral("Načítané identifikátory")) + QStringLiteral("\r\n")
                         + QString::number(pocet));
    };
    // Lines that came together with the reply line are taken now: a device
    // that sends its whole list in one piece sends nothing after it.
    vybratRiadky();
    QElapsedTimer ticho;
    ticho.start();
    while (ticho.elapsed() < kTichoZoznamuMs) {
        m_spojenie.Cakat(int(kTichoZoznamuMs - ticho.elapsed()));
        if (ui.Prerusit()) {
            m_preruseny = true;
            return QString();
        }
        const QString prislo = m_spojenie.Prijat();
        if (m_spojenie.Strateny())
            return QString();
        if (prislo.isEmpty())
            continue;
        m_buffer += prislo;
        vybratRiadky();
        ticho.restart();
    }
    return QString::number(pocet) + QStringLiteral("\r\n") + zoznam;
}
