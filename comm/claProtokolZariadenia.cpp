#include "comm/claProtokolZariadenia.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "comm/claSpojenie.h"

#include <QElapsedTimer>

namespace {

const QString kOdmietnutie = QStringLiteral("@ERR");

} // namespace

QString claProtokolZariadenia::Poziadavka(const QString &prikaz)
{
    return QStringLiteral("@") + prikaz + QStringLiteral("\r\n");
}

claProtokol::Nalez claProtokolZariadenia::NajstOdpoved(QString &buffer, const QString &odpoved, QString &riadok)
{
    const QString hladane = QStringLiteral("@") + odpoved;
    const bool celyRiadok = !odpoved.isEmpty() && !odpoved.endsWith(QLatin1Char('='));
    qsizetype koniec;
    while ((koniec = buffer.indexOf(QStringLiteral("\r\n"))) >= 0) {
        // Noise may stand before the "@" of a reply on its line.
        const QStringView l = QStringView(buffer).left(koniec);
        Nalez nalez = Nalez::Nic;
        if (celyRiadok) {
            if (l.endsWith(hladane)) {
                riadok = odpoved;
                nalez = Nalez::Odpoved;
            }
        } else {
            const qsizetype i = l.indexOf(hladane);
            if (i >= 0 && l.size() > i + 1) {
                riadok = l.mid(i + 1).toString();
                nalez = Nalez::Odpoved;
            }
        }
        if (nalez == Nalez::Nic && l.endsWith(kOdmietnutie))
            nalez = Nalez::Odmietnutie;
        buffer.remove(0, koniec + 2);
        if (nalez != Nalez::Nic)
            return nalez;
    }
    // An unfinished line past any reply's length is noise; only what may
    // still begin a reply is kept.
    if (buffer.size() > kNajdlhsiRiadok) {
        const qsizetype chvost = qMax(hladane.size(), kOdmietnutie.size()) - 1;
        buffer.remove(0, buffer.size() - chvost);
    }
    return Nalez::Nic;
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

qint64 claProtokolZariadenia::LimitZoznamuMs(int ohlasene)
{
    // "@", 16 hexadecimal digits, CR LF; ten bits a character at 9600 baud.
    constexpr qint64 kBitovRiadku = 19 * 10;
    const qint64 riadkov = qint64(qMax(0, ohlasene)) + kRezervaRiadkov;
    return 3 * riadkov * kBitovRiadku * 1000 / 9600 + 5000;
}

QString claProtokolZariadenia::vykonatPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis,
                                             bool jedenPokus)
{
    const QString riadok = vykonat(Poziadavka(prikaz), popis, [&](QString &buffer, QString &vysledok) {
        return NajstOdpoved(buffer, odpoved, vysledok);
    }, {}, jedenPokus);
    // The list of "P" follows its reply line at once.
    if (!riadok.isEmpty() && m_neodpovedane && prikaz != QLatin1String("P"))
        dockatTicho();
    return riadok;
}

QString claProtokolZariadenia::VykonatPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis)
{
    return vykonatPrikaz(prikaz, odpoved, popis, false);
}

QString claProtokolZariadenia::SkusitPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis)
{
    return vykonatPrikaz(prikaz, odpoved, popis, true);
}

void claProtokolZariadenia::dockatTicho()
{
    claRozhranieUlohy &ui = m_spojenie.Rozhranie();
    // Bounded, so a device that chatters on cannot hold the task.
    QElapsedTimer spolu;
    spolu.start();
    QElapsedTimer ticho;
    ticho.start();
    while (ticho.elapsed() < kCakanieMs && spolu.elapsed() < kPokusov * kCakanieMs) {
        m_spojenie.Cakat(int(kCakanieMs - ticho.elapsed()));
        // An abort is seen by the next command at once.
        if (ui.Prerusit() || m_spojenie.Strateny())
            return;
        if (!m_spojenie.Prijat().isEmpty())
            ticho.restart();
    }
}

bool claProtokolZariadenia::NacitatZoznam(int ohlasene, const QString &popis, Zoznam &zoznam)
{
    zoznam = Zoznam();
    if (VykonatPrikaz(QStringLiteral("P"), QStringLiteral("P="), popis).isEmpty())
        return false;
    claRozhranieUlohy &ui = m_spojenie.Rozhranie();
    const int najviac = qMax(0, ohlasene) + kRezervaRiadkov;
    const qint64 limitMs = LimitZoznamuMs(ohlasene);
    int pocet = 0;
    QString riadky;
    const QString nacitane = LokalizujText(QStringLiteral("Načítané identifikátory")) + QStringLiteral("\r\n");
    auto vybratRiadky = [&](bool vzdy) {
        const int nove = VybratRiadkyZoznamu(m_buffer, riadky);
        // A paced line brings a byte at a time: the progress changes only
        // with a whole line.
        if (nove == 0 && !vzdy)
            return;
        pocet += nove;
        // The count first, so that a log line written for the text has it.
        if (PriNacitanomKode)
            PriNacitanomKode(pocet);
        ui.ZobrazitPopis(nacitane + QString::number(pocet));
    };
    QElapsedTimer spolu;
    spolu.start();
    // Lines that came together with the reply line are taken now: a device
    // that sends its whole list in one piece sends nothing after it.
    vybratRiadky(true);
    QElapsedTimer ticho;
    ticho.start();
    while (ticho.elapsed() < kTichoZoznamuMs) {
        if (pocet > najviac) {
            zoznam.koniec = Zoznam::PrilisVelaRiadkov;
            break;
        }
        if (spolu.elapsed() >= limitMs) {
            zoznam.koniec = Zoznam::PrilisDlho;
            break;
        }
        m_spojenie.Cakat(int(qMin<qint64>(kTichoZoznamuMs - ticho.elapsed(), limitMs - spolu.elapsed())));
        if (ui.Prerusit()) {
            m_preruseny = true;
            return false;
        }
        const QString prislo = m_spojenie.Prijat();
        if (m_spojenie.Strateny())
            return false;
        if (prislo.isEmpty())
            continue;
        m_buffer += prislo;
        vybratRiadky(false);
        ticho.restart();
    }
    if (zoznam.koniec == Zoznam::Ticho && pocet > najviac)
        zoznam.koniec = Zoznam::PrilisVelaRiadkov;
    zoznam.riadky = riadky.split(QStringLiteral("\r\n"));
    zoznam.riadky.removeLast(); // after the last CR LF
    return true;
}
