#include "comm/modRiadkyCitacky.h"

#include "model/modDowCRC.h"

namespace {
// Passes the checksum test, but readers send it when nothing real was read.
const QString kZahodenyKod = QStringLiteral("0000ffffff0000f0");
constexpr qsizetype kDlzkaKodu = 16;
// A reader that never ends its lines must not grow the buffer forever.
constexpr qsizetype kMaxPrijatyText = 64 * 1024;
}

QString KodZRiadkuCitacky(const QString &riadok)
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

QString NajnovsiKodCitacky(QString &prijatyText)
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
            kod = KodZRiadkuCitacky(prijatyText.mid(zaciatok, koniec - zaciatok));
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

QString RiadokCitacky(const QString &kod)
{
    return QStringLiteral("K=") + kod + QStringLiteral("\r\n");
}
