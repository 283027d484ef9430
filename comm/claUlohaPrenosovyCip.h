#pragma once

#include "comm/claProtokolNapalovacky.h"
#include "comm/claUlohaKomunikacie.h"

#include <QByteArray>
#include <QList>

// Writes the whole configuration into a transfer chip on the chip writer,
// block by block, each read back and compared with what was written (a
// block that differs is written once more), and leaves the image's listing
// in pm.txt. Progress: blocks done out of blocks needed.
class claUlohaPrenosovyCip : public claUlohaKomunikacie
{
public:
    claUlohaPrenosovyCip(claSpojenie &spojenie, claZariadenie &zariadenie, const QString &adresarAplikacie);
    bool Vykonat() override;
    // NapalitPrenosovyCip
    bool NapalitPrenosovyCip() { return Vykonat(); }
    int Druh() const override { return UlohaPrenosovyCip; }
    // A chip whose family was not chosen was never begun: no event.
    UdalostUlohy UdalostDennika(bool ok) const override;

    static constexpr int kVelkostObrazu = 8149;
    static constexpr int kVelkostBloku = 32;
    static constexpr int kNajviacIdentifikatorov = 900;
    static constexpr int kZaciatokHesla = 8128;

    // The chip image of the identifiers that are not lost, the password as
    // sent (10 characters) and the opening time code.
    static QByteArray ObrazCipu(const claZariadenie &zariadenie, const QString &heslo, std::uint8_t kodCasu);
    // pm.txt: offset, tab, two upper-case hex digits, CR LF for every byte.
    static QByteArray VypisObrazu(const QByteArray &obraz);
    // The blocks written for pocet identifiers, in order.
    static QList<int> PotrebneBloky(int pocet);
    // The progress of block k in percent.
    static float PriebehBloku(int k, int pocet);

private:
    // The family questions; false on Cancel.
    bool zvolitRodinu(bool &sorvel);

    claProtokolNapalovacky m_protokol;
    QString m_adresarAplikacie;
    bool m_rodinaZvolena = false;
    bool m_sorvel = false;
    int m_pocet = 0;
};
