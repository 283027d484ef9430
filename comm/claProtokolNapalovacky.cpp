/*
 * Builds and reads the chip writer's frames. Poziadavka wraps a command as "@", then the escaped
 * "ffee" + command + checksum, then CR LF. NajstOdpoved looks in the collected input for "CHYBA"
 * or for a reply frame, unescapes it and checks its checksum. VykonatPrikazNapalovacky runs this
 * through claProtokol::vykonat and shows or hides the chip prompt as the writer answers.
 */
#include "comm/claProtokolNapalovacky.h"

#include "comm/claRozhranieUlohy.h"
#include "comm/claSpojenie.h"
#include "platform/Win1250Codec.h"

QString claProtokolNapalovacky::KontrolnySucet(const QString &text)
{
    unsigned sucet = 0;
    // The sum is taken over the Windows-1250 bytes and not over UTF-16 units. For "ab" it is 0x61
    // + 0x62 = 0xc3, giving "c3"; a sum of 0x105 keeps its low byte and gives "05".
    for (const char c : Win1250Codec::fromUnicode(text))
        sucet += static_cast<unsigned char>(c);
    return QStringLiteral("%1").arg(sucet & 0xffu, 2, 16, QLatin1Char('0'));
}

QString claProtokolNapalovacky::Escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '#': out += QStringLiteral("#1"); break;
        case '@': out += QStringLiteral("#0"); break;
        case '\r': out += QStringLiteral("#2"); break;
        case '\n': out += QStringLiteral("#3"); break;
        default: out += c;
        }
    }
    return out;
}

QString claProtokolNapalovacky::Unescape(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("#0"), QStringLiteral("@"));
    out.replace(QStringLiteral("#2"), QStringLiteral("\r"));
    out.replace(QStringLiteral("#3"), QStringLiteral("\n"));
    // "#1" is handled last so that an escaped "#" followed by "0" survives. "#10" has no "#0" in
    // it, so it becomes "#0" and not "@"; done first, it would turn into "#0" and then into "@".
    out.replace(QStringLiteral("#1"), QStringLiteral("#"));
    return out;
}

QString claProtokolNapalovacky::Poziadavka(const QString &prikaz)
{
    const QString ramec = QStringLiteral("ffee") + prikaz;
    return QStringLiteral("@") + Escape(ramec + KontrolnySucet(ramec)) + QStringLiteral("\r\n");
}

claProtokol::Nalez claProtokolNapalovacky::NajstOdpoved(QString &buffer, const QString &odpoved, QString &obsah)
{
    // "CHYBA" anywhere in the buffer empties it, so a reply that arrived with it is discarded too.
    if (buffer.contains(QStringLiteral("CHYBA"))) {
        buffer.clear();
        return Nalez::ZnovaOdZaciatku;
    }
    const QString hladane = QStringLiteral("@eeff") + odpoved;
    QString riadok;
    while (VybratRiadok(buffer, hladane, Qt::CaseInsensitive, riadok)) {
        const QString ramec = Unescape(riadok);
        // "eeff", the reply's own start and a checksum at the least.
        if (ramec.size() < hladane.size() + 1)
            continue;
        // The last two characters are the hex checksum, which is compared case-insensitively
        // against the sum of everything before it.
        const QString bezSuctu = ramec.left(ramec.size() - 2);
        if (ramec.right(2).toLower() != KontrolnySucet(bezSuctu))
            continue; // a damaged frame is not the reply
        // mid(4) drops "eeff", so obsah begins with the reply name the caller passed in.
        obsah = bezSuctu.mid(4);
        return Nalez::Odpoved;
    }
    return Nalez::Nic;
}

QString claProtokolNapalovacky::VykonatPrikazNapalovacky(const QString &prikaz, const QString &odpoved,
                                                         const QString &popis)
{
    claRozhranieUlohy &ui = m_spojenie.Rozhranie();
    // The callback shows the chip prompt while the writer answers "CHYBA" and hides it once the
    // reply arrives. The second lambda hides the prompt before the retry question, so the question
    // does not appear under a stale warning.
    const QString vysledok = vykonat(Poziadavka(prikaz), popis, [&](QString &buffer, QString &odpovedRamca) {
        const Nalez n = NajstOdpoved(buffer, odpoved, odpovedRamca);
        if (n == Nalez::ZnovaOdZaciatku)
            ui.ZobrazitVyzvuCipu(true);
        else if (n == Nalez::Odpoved)
            ui.ZobrazitVyzvuCipu(false);
        return n;
    }, [&] { ui.ZobrazitVyzvuCipu(false); });
    return vysledok;
}
