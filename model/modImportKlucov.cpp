/*
 * Imports keys from legacy key files. The section is read once into a hash, PocetKlucov gives the
 * upper bound, and poradoveCislo picks out the key names that are running numbers, which are then
 * visited in ascending order. For each one, the key line is split into code and owner, and the
 * k_PCK, k_CB and k_PO values are read. A key the collection takes is counted and marks the device
 * changed, and a failed code check is recorded for SpravaImportuKlucov.
 */
#include "model/modImportKlucov.h"

#include "platform/modLokalizacia2_0.h"
#include "model/claZariadenie.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "model/modDowCRC.h"
#include "platform/NumberText.h"
#include "platform/PrivateProfile.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

const QString kSekcia = QStringLiteral("Inicializacia");
// A key file of the largest device is a few hundred kilobytes.
constexpr qint64 kMaxVelkost = 16 * 1024 * 1024;
constexpr int kMaxDlzkaHodnoty = 254;

// The running number of a key name in decimal without leading zeros, or 0.
qint64 poradoveCislo(const QString &kluc)
{
    // Leading zeros are refused, so "01" is never read as key 1 beside "1", and ten digits at most
    // keep the value well within qint64. Example: "12" gives 12, while "012", "1_PCK" and "" give
    // 0.
    if (kluc.isEmpty() || kluc.size() > 10 || kluc.at(0) == QLatin1Char('0'))
        return 0;
    qint64 n = 0;
    for (QChar c : kluc) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

} // namespace

void RozdelitRiadokKluca(const QString &riadok, QString *kod, QString *vlastnik)
{
    const QString t = riadok.trimmed();
    const int medzera = t.indexOf(QLatin1Char(' '));
    if (medzera < 0) {
        *kod = t;
        vlastnik->clear();
    } else {
        *kod = t.left(medzera);
        *vlastnik = t.mid(medzera + 1).trimmed();
    }
}

int ImportovatKluceZoSuboru(const QString &subor, claZariadenie &zariadenie, QString *chyba, NeplatneKluce *neplatne)
{
    QHash<QString, QString> hodnoty;
    QString dovod;
    // On failure dovod holds the untranslated reason, and nothing is added.
    if (!PrivateProfile::readSection(subor, kSekcia, &hodnoty, &dovod, kMaxVelkost)) {
        if (chyba)
            *chyba = LokalizujText(QStringLiteral("Nie je možné načítať súbor")) + QStringLiteral("\r\n") + subor
                     + QStringLiteral("\r\n") + LokalizujText(dovod);
        return 0;
    }
    // Values as claIni1_3 reads them: at most 254 characters.
    const auto hodnota = [&hodnoty](const QString &kluc) { return hodnoty.value(kluc).left(kMaxDlzkaHodnoty); };
    double n = 0;
    if (!NumberText::decimal(hodnota(QStringLiteral("POCETKLUCOV")), &n))
        n = 0;
    qint64 pocet = 0;
    // A count that is not a whole number within qint32 becomes qint32 max when positive, so every
    // running number present is visited: "1e12" gives 2147483647. A zero, negative or missing
    // count adds nothing.
    if (!NumberText::wholeNumber(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &pocet))
        pocet = n > 0 ? std::numeric_limits<qint32>::max() : 0;
    if (pocet <= 0)
        return 0;

    // Running numbers 1..PocetKlucov that have a key line, ascending: the
    // same keys a walk over every number would find.
    std::vector<qint64> cisla;
    for (auto it = hodnoty.cbegin(); it != hodnoty.cend(); ++it) {
        const qint64 k = poradoveCislo(it.key());
        if (k >= 1 && k <= pocet)
            cisla.push_back(k);
    }
    std::sort(cisla.begin(), cisla.end());

    colKolekciaIdentifikatorov &kolekcia = zariadenie.Identifikatory();
    int importovane = 0;
    for (const qint64 k : cisla) {
        const QString kk = QString::number(k);
        QString kod, vlastnik;
        RozdelitRiadokKluca(hodnota(kk), &kod, &vlastnik);
        if (kod.isEmpty())
            continue; // a key line without a code holds no key
        // No number reads as 0; one that fits no whole number fails the key.
        double pcCislo = 0;
        if (!NumberText::decimal(hodnota(kk + QStringLiteral("_PCK")), &pcCislo))
            pcCislo = 0;
        qint64 pc = 0;
        // A PCK value such as 2.5, or one beyond qint32, skips the whole key.
        if (!NumberText::wholeNumber(pcCislo, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &pc))
            continue;
        const QString cb = hodnota(kk + QStringLiteral("_CB"));
        const QString po = hodnota(kk + QStringLiteral("_PO"));
        // The code is stored in lower case, and the collection's result decides whether the key
        // counts as added, so a code already present adds nothing. The check below still sees the
        // code as the file wrote it.
        if (kolekcia.Add(kod.toLower(), false, qint32(pc), cb, po, QString(), QString(), vlastnik)) {
            ++importovane;
            zariadenie.setZmenyBoli(true);
            if (neplatne && !KontrolaIdentifikatora(kod, false)) {
                if (neplatne->pocet < kMaxVypisanychNeplatnychKlucov)
                    neplatne->prve.emplace_back(kod.toLower(), vlastnik);
                ++neplatne->pocet;
            }
        }
    }
    return importovane;
}

QString SpravaImportuKlucov(int pridane, const NeplatneKluce &neplatne)
{
    QString t = LokalizujText(QStringLiteral("Počet importovaných identifikátorov:")) + QLatin1Char(' ')
                + QString::number(pridane);
    if (neplatne.pocet == 0)
        return t;
    t += kCrLf + LokalizujText(QStringLiteral("Počet importovaných identifikátorov s neplatným kódom:")) + QLatin1Char(' ')
         + QString::number(neplatne.pocet);
    for (const auto &[kod, vlastnik] : neplatne.prve)
        t += kCrLf + (vlastnik.isEmpty() ? kod : kod + QLatin1Char(' ') + vlastnik);
    // Example: 25 invalid keys with 20 listed end with a line counting the other 5.
    if (neplatne.pocet > int(neplatne.prve.size()))
        t += kCrLf + LokalizujText(QStringLiteral("... a ďalšie neplatné identifikátory: ~!1"),
                                   {neplatne.pocet - int(neplatne.prve.size())});
    return t;
}
