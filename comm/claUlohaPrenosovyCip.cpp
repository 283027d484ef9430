/*
 * Builds the transfer chip's 8149-byte image from the device's identifiers and password, lists it
 * byte by byte into pm.txt, and writes it to the chip through the chip writer protocol. Vykonat
 * resets the journal state, checks the identifier count, asks for the device family, builds the
 * image with ObrazCipu, then sends only the blocks PotrebneBloky picks, reading each back and
 * comparing it. UdalostDennika reports the family and count only once the family question was
 * answered, so a run stopped before that leaves no event.
 */
#include "comm/claUlohaPrenosovyCip.h"

#include "platform/modLokalizacia2_0.h"
#include "platform/NumberText.h"
#include "comm/claRozhranieUlohy.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "platform/Win1250Codec.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

claUlohaPrenosovyCip::claUlohaPrenosovyCip(claSpojenie &spojenie, claZariadenie &zariadenie,
                                           const QString &adresarAplikacie)
    : claUlohaKomunikacie(spojenie, zariadenie), m_protokol(spojenie), m_adresarAplikacie(adresarAplikacie)
{
}

QByteArray claUlohaPrenosovyCip::ObrazCipu(const claZariadenie &zariadenie, const QString &heslo,
                                           std::uint8_t kodCasu)
{
    // Bytes that nothing fills stay zero. Identifiers take 8 bytes each from offset 0, so 900 of
    // them end at 7200, short of the password at 8128.
    QByteArray obraz(kVelkostObrazu, '\0');
    int pocet = 0;
    for (const auto &id : zariadenie.Identifikatory()) {
        // Lost identifiers take no slot and are not counted, so the slots stay packed with no
        // gaps.
        if (id->FlagStrateny())
            continue;
        if (pocet >= kNajviacIdentifikatorov)
            break;
        const QByteArray kod = HexNaRetazec(id->KodIdentifikatoraLCase()).left(8);
        obraz.replace(8 * pocet, kod.size(), kod);
        ++pocet;
    }
    // Up to 10 bytes of the Win-1250 password go at 8128 to 8137, ending just before the count
    // bytes.
    const QByteArray h = Win1250Codec::fromUnicode(heslo).left(10);
    obraz.replace(kZaciatokHesla, h.size(), h);
    // The count goes in twice, high byte first: 300 identifiers (0x012C) give 01 2C at 8138-8139
    // and again at 8140-8141.
    for (int i : {8138, 8140}) {
        obraz[i] = char((pocet >> 8) & 0xff);
        obraz[i + 1] = char(pocet & 0xff);
    }
    obraz[8142] = char(kodCasu);
    return obraz;
}

QByteArray claUlohaPrenosovyCip::VypisObrazu(const QByteArray &obraz)
{
    QByteArray out;
    out.reserve(obraz.size() * 10);
    for (int i = 0; i < obraz.size(); ++i) {
        // Offset in decimal, then the byte as two hex digits: a byte 10 at offset 5 gives "5", a
        // tab, "0A" and CR LF.
        out += QByteArray::number(i);
        out += '\t';
        out += QByteArray::number(static_cast<unsigned char>(obraz[i]), 16).rightJustified(2, '0').toUpper();
        out += "\r\n";
    }
    return out;
}

QList<int> claUlohaPrenosovyCip::PotrebneBloky(int pocet)
{
    QList<int> bloky;
    // The image has blocks 0 to 254, since 32*254 = 8128 < 8149. Only the blocks up to the end of
    // the identifiers and the password block are kept. For 10 identifiers (80 bytes) that is 0, 1,
    // 2 and 254; for none it is 0 and 254; for 900 it is 0 to 225 and 254.
    for (int k = 0; kVelkostBloku * k < kVelkostObrazu; ++k) {
        if (kVelkostBloku * k <= 8 * pocet || kVelkostBloku * k >= kZaciatokHesla)
            bloky << k;
    }
    return bloky;
}

float claUlohaPrenosovyCip::PriebehBloku(int k, int pocet)
{
    // The password block is sent last and shows 99%, and the identifier blocks show at most 98.5%,
    // so the text never reads 100% before the end.
    if (kVelkostBloku * k >= kZaciatokHesla)
        return 99.0f;
    if (pocet <= 0)
        return 98.5f;
    // The block's start is divided by the identifiers' length: block 2 of 10 identifiers is
    // 64*100/80 = 80%.
    const float p = float(kVelkostBloku * k) * 100.0f / float(8 * pocet);
    return p > 98.5f ? 98.5f : p;
}

bool claUlohaPrenosovyCip::zvolitRodinu(bool &sorvel)
{
    // One question a task: Yes is the Sorvel family, No any other one.
    switch (ui().Sprava(LokalizujText(QStringLiteral("Zariadenie ktoré si želáte konfigurovať je 'Sorvel'?")),
                        UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo)) {
    case UiDialogs::AnswerYes:
        sorvel = true;
        return true;
    case UiDialogs::AnswerNo:
        sorvel = false;
        return true;
    // Cancel, or any answer other than Yes or No, stops the task before m_rodinaZvolena is set, so
    // no journal event follows.
    default:
        return false;
    }
}

claUlohaKomunikacie::UdalostUlohy claUlohaPrenosovyCip::UdalostDennika(bool ok) const
{
    if (!m_rodinaZvolena)
        return {};
    // An answered run reports, for example, family "sorvel", count 10, and the result that
    // VysledokDennika gives for ok.
    return {QString::fromLatin1(claDennik::kCip),
            QJsonObject{{"family", m_sorvel ? QStringLiteral("sorvel") : QStringLiteral("other")},
                        {"count", m_pocet},
                        {"result", VysledokDennika(ok)}}};
}

bool claUlohaPrenosovyCip::Vykonat()
{
    // These are reset first so that a rerun which stops early does not report the last run's
    // family and count.
    m_rodinaZvolena = false;
    m_pocet = 0;
    int pocet = 0;
    if (!SkontrolovatIdentifikatory(pocet))
        return false;
    ui().ZobrazitPopis(LokalizujText(QStringLiteral("Poskladanie zoznamu identifikátorov")));
    // More identifiers than the image holds end the task with a warning before anything is sent.
    if (pocet > kNajviacIdentifikatorov) {
        varovanie(SpravaKapacity(pocet, kNajviacIdentifikatorov));
        return false;
    }
    bool sorvel = false;
    if (!zvolitRodinu(sorvel))
        return false;
    m_rodinaZvolena = true;
    m_sorvel = sorvel;
    m_pocet = pocet;
    ui().ZobrazitPopis(LokalizujText(QStringLiteral("Príprava súboru")));
    const QString heslo = PripravitHeslo(m_zariadenie.PmHeslo());
    if (heslo.isEmpty()) {
        varovanie(LokalizujText(
            QStringLiteral("Nie je definované heslo pre zariadenie. Nastavte vo vlastnostiach zariadenia.")));
        return false;
    }
    const QByteArray obraz = ObrazCipu(m_zariadenie, heslo, KodCasuOtvarania(sorvel));

    // The listing is only for diagnosis; a file that cannot be written is
    // no reason to stop.
    const QString pm = m_adresarAplikacie + QStringLiteral("pm.txt");
    // The old listing is removed first, so a listing that cannot be rewritten leaves no stale copy
    // behind.
    QFile::remove(pm);
    QSaveFile subor(pm);
    if (subor.open(QIODevice::WriteOnly)) {
        subor.write(VypisObrazu(obraz));
        subor.commit();
    }

    const QList<int> bloky = PotrebneBloky(pocet);
    int hotovo = 0;
    // The total is set before the version query, so the window's time estimate counts from here.
    ui().ZobrazitPriebeh(0, bloky.size());
    const QString verzia = m_protokol.VykonatPrikazNapalovacky(QStringLiteral("?"), QStringLiteral("?="),
                                                               LokalizujText(QStringLiteral("Zistenie verzie")));
    if (verzia.isEmpty())
        return false;
    // The first two characters of the reply are skipped before the writer's version is checked.
    if (!verzia.mid(2).startsWith(QLatin1String("USB1_"))) {
        nepodporovanaVerzia(verzia.mid(2));
        return false;
    }

    const QString poslanie = LokalizujText(QStringLiteral("Poslanie bloku údajov"));
    const QString nacitanie = LokalizujText(QStringLiteral("Načítanie bloku údajov"));
    const QLocale miestne;
    for (const int k : bloky) {
        // Block numbers use two lower-case hex digits, so block 254 is sent as "Bfe=" plus the
        // data in hex and read back with "Bfe?".
        const QString kk = QStringLiteral("%1").arg(k, 2, 16, QLatin1Char('0'));
        QByteArray data = obraz.mid(kVelkostBloku * k, kVelkostBloku);
        // Only the last block is short (8149 - 8128 = 21 bytes), and it is padded with 11 zeros.
        data.append(QByteArray(kVelkostBloku - data.size(), '\0'));
        const QString priebeh = QStringLiteral(" #") + QString::number(k) + QLatin1Char('(')
            + miestne.toString(double(PriebehBloku(k, pocet)), 'f', 1) + QStringLiteral("%)");
        const QString obsah = RetazecNaHex(data);
        bool zhoda = false;
        // A block that reads back otherwise is written once more: one bad
        // write may pass, a chip that keeps failing is not to be carried off.
        for (int zapis = 1; zapis <= 2 && !zhoda; ++zapis) {
            // A write that gets no OK reply, or an abort asked for in the window, ends the task at
            // once without a warning of its own.
            if (m_protokol.VykonatPrikazNapalovacky(QLatin1Char('B') + kk + QLatin1Char('=') + obsah,
                                                    QStringLiteral("OK"), poslanie + priebeh).isEmpty()
                || ui().Prerusit())
                return false;
            const QString precitane = m_protokol.VykonatPrikazNapalovacky(
                QLatin1Char('B') + kk + QLatin1Char('?'), QLatin1Char('B') + kk + QLatin1Char('='), nacitanie + priebeh);
            if (precitane.isEmpty() || ui().Prerusit())
                return false;
            // The reply's first four characters echo "B", the block number and "="; the rest is
            // compared with the sent hex, ignoring case.
            zhoda = precitane.mid(4).compare(obsah, Qt::CaseInsensitive) == 0;
        }
        if (!zhoda) {
            varovanie(LokalizujText(QStringLiteral("Blok údajov #~!1 prečítaný z čipu sa líši od zapísaného ani po "
                                                   "opätovnom zápise. Čip je asi poškodený, skúste iný čip."),
                                    {k}));
            return false;
        }
        ui().ZobrazitPriebeh(++hotovo, bloky.size());
    }
    informacia(LokalizujText(QStringLiteral(
        "Prenosový čip bol úspešne pripravený. Môžete odobrať prenosový čip, odniesť na miesto inštalácie a "
        "priložiť k dotykovej ploche zariadenia")));
    return true;
}
