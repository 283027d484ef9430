// libFuzzer target: the door device's replies, delivered in pieces. A reply
// taken is a whole line of what came, beginning with the awaited prefix (or,
// for a reply without a value, being it); a refusal is a line that came
// ending in "@ERR"; the list of "P" takes exactly the "@" lines; the buffers
// stay bounded; a reply after the noise is never missed. The
// first byte sets the size of the pieces, the second the awaited reply.
#include "FuzzSupport.h"
#include "comm/claProtokolZariadenia.h"
#include "platform/Win1250Codec.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("device_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const QString odpovede[] = {QStringLiteral("V="), QStringLiteral("OK"), QStringLiteral("P="),
                                       QStringLiteral("H="), QString()};
    const qsizetype kus = qsizetype(data[0]) + 1;
    const QString &odpoved = odpovede[data[1] % std::size(odpovede)];
    const QString crlf = QStringLiteral("\r\n");
    // The awaited reply, after the noise has ended its line, is always taken.
    const bool celyRiadok = !odpoved.isEmpty() && !odpoved.endsWith(QLatin1Char('='));
    const QString nasa = celyRiadok ? odpoved : odpoved + QStringLiteral("1");
    const QString prud = Win1250Codec::toUnicode(FuzzSupport::bytes(data + 2, size - 2)) + crlf + QLatin1Char('@')
                         + nasa + crlf;

    QString buffer;
    QString zoznamBuffer;
    QString zoznam;
    int riadkov = 0;
    QString posledna;
    for (qsizetype od = 0; od < prud.size(); od += kus) {
        const QString prislo = prud.mid(od, kus);
        buffer += prislo;
        QString riadok;
        claProtokol::Nalez n;
        while ((n = claProtokolZariadenia::NajstOdpoved(buffer, odpoved, riadok)) != claProtokol::Nalez::Nic) {
            if (n == claProtokol::Nalez::Odmietnutie) {
                if (!prud.contains(QStringLiteral("@ERR") + crlf))
                    FuzzSupport::fail("a refusal that never came");
                continue;
            }
            if (riadok.isEmpty() || !riadok.startsWith(odpoved) || riadok.contains(crlf)
                || (celyRiadok && riadok != odpoved))
                FuzzSupport::fail("a reply that is not a whole line with the awaited prefix");
            if (!prud.contains(QLatin1Char('@') + riadok + crlf))
                FuzzSupport::fail("a reply that never came");
            posledna = riadok;
        }
        if (buffer.size() > claProtokol::kNajdlhsiRiadok + kus)
            FuzzSupport::fail("the reply buffer grew without bound");

        zoznamBuffer += prislo;
        riadkov += claProtokolZariadenia::VybratRiadkyZoznamu(zoznamBuffer, zoznam);
        if (zoznamBuffer.size() > claProtokol::kNajdlhsiRiadok + kus || zoznamBuffer.contains(crlf))
            FuzzSupport::fail("the list buffer grew without bound or kept a whole line");
    }
    if (posledna != nasa)
        FuzzSupport::fail("the reply after the noise was missed");
    if (zoznam.count(crlf) != riadkov)
        FuzzSupport::fail("the count of list lines differs from the list");

    // Without lines too long to keep, the list is exactly the "@" lines.
    QStringList riadky = prud.split(crlf);
    riadky.removeLast(); // unfinished
    bool kratke = true;
    QString ocakavany;
    for (const QString &r : std::as_const(riadky)) {
        kratke = kratke && r.size() + 2 <= claProtokol::kNajdlhsiRiadok;
        if (r.startsWith(QLatin1Char('@')))
            ocakavany += r.mid(1) + crlf;
    }
    if (kratke && ocakavany != zoznam)
        FuzzSupport::fail("the list differs from the \"@\" lines that came");
    return 0;
}
