#include "comm/claProtokolZariadenia.h"

#include "app/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "comm/claSpojenie.h"

#include <QElapsedTimer>

QString claProtokolZariadenia::Poziadavka(const QString &prikaz)
{
    return QStringLiteral("@") + prikaz + QStringLiteral("\r\n");
}

QString claProtokolZariadenia::VykonatPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis)
{
    const QString hladane = QStringLiteral("@") + odpoved;
    const QString riadok = vykonat(Poziadavka(prikaz), popis, [&](QString &buffer, QString &vysledok) {
        while (VybratRiadok(buffer, hladane, Qt::CaseSensitive, vysledok)) {
            if (!vysledok.isEmpty())
                return Nalez::Odpoved;
        }
        return Nalez::Nic;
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
        qsizetype koniec;
        while ((koniec = m_buffer.indexOf(QStringLiteral("\r\n"))) >= 0) {
            const QString riadok = m_buffer.left(koniec);
            m_buffer.remove(0, koniec + 2);
            if (riadok.startsWith(QLatin1Char('@'))) {
                zoznam += riadok.mid(1) + QStringLiteral("\r\n");
                ++pocet;
            }
        }
        ui.ZobrazitPopis(LokalizujText(QStringLiteral("Načítané identifikátory")) + QStringLiteral("\r\n")
                         + QString::number(pocet));
        if (PriNacitanomKode)
            PriNacitanomKode(pocet);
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
