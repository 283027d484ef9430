/*
 * Shared base for the device tasks. Vytvorit picks the concrete task for a task number, and the
 * statics turn task numbers into error texts and port types. Member helpers route messages, redraw
 * requests and log results through the claRozhranieUlohy of the connection, and check the device's
 * identifiers before a task sends them. The remaining statics turn device data into codes and
 * texts: the door-opening time, the password padded to ten characters, the device family from its
 * version prefix, and the stored and maximum counts from a reply.
 */
#include "comm/claUlohaKomunikacie.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "comm/claSpojenie.h"
#include "comm/claUlohaNacitatZoznam.h"
#include "comm/claUlohaPorovnanie.h"
#include "comm/claUlohaPoslatZoznam.h"
#include "comm/claUlohaPrenosovyCip.h"
#include "comm/modKomunikacnyPort.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"

#include <QStringList>
#include <cmath>

claUlohaKomunikacie::claUlohaKomunikacie(claSpojenie &spojenie, claZariadenie &zariadenie)
    : m_spojenie(spojenie), m_zariadenie(zariadenie)
{
}

std::unique_ptr<claUlohaKomunikacie> claUlohaKomunikacie::Vytvorit(int uloha, claSpojenie &spojenie,
                                                                   claZariadenie &zariadenie,
                                                                   const QString &adresarAplikacie)
{
    // An unknown task number gives nullptr, which the caller has to check.
    switch (uloha) {
    case UlohaPoslat:
        return std::make_unique<claUlohaPoslatZoznam>(spojenie, zariadenie);
    case UlohaPrenosovyCip:
        return std::make_unique<claUlohaPrenosovyCip>(spojenie, zariadenie, adresarAplikacie);
    case UlohaNacitat:
        return std::make_unique<claUlohaNacitatZoznam>(spojenie, zariadenie);
    case UlohaPorovnat:
        return std::make_unique<claUlohaPorovnanie>(spojenie, zariadenie);
    default:
        return nullptr;
    }
}

QString claUlohaKomunikacie::ChybaUlohy(int uloha)
{
    switch (uloha) {
    case UlohaPoslat:
        return LokalizujText(QStringLiteral("Chyba bola počas posielania identifikátorov na zariadenie"));
    case UlohaPrenosovyCip:
        return LokalizujText(QStringLiteral("Chyba bola počas prípravy prenosového čipu"));
    case UlohaNacitat:
        return LokalizujText(QStringLiteral("Chyba bola počas načítania identifikátorov zo zariadenia"));
    case UlohaPorovnat:
        return LokalizujText(QStringLiteral("Chyba bola počas porovnania so zariadením"));
    default:
        return QString();
    }
}

QString claUlohaKomunikacie::ChybaPoUlohe() const
{
    const QString stav = PopisStavu();
    // The task's general error text, followed by CR LF and the current status when PopisStavu has
    // one.
    return stav.isEmpty() ? ChybaUlohy(Druh()) : ChybaUlohy(Druh()) + kCrLf + stav;
}

int claUlohaKomunikacie::TypPortu(int uloha)
{
    return uloha == UlohaPrenosovyCip ? TypPortuNapalovacka : TypPortuZariadenie;
}

claUlohaKomunikacie::UdalostUlohy claUlohaKomunikacie::UdalostDennika(bool) const
{
    return {};
}

QString claUlohaKomunikacie::NazovPortu() const
{
    return m_spojenie.Port().portname();
}

QString claUlohaKomunikacie::VysledokDennika(bool ok) const
{
    if (ok)
        return QStringLiteral("verified");
    // The abort request is read when the result is written, so a failure counts as "aborted" only
    // while that request is still set.
    return ui().Prerusit() ? QStringLiteral("aborted") : QStringLiteral("failed");
}

claRozhranieUlohy &claUlohaKomunikacie::ui() const
{
    return m_spojenie.Rozhranie();
}

void claUlohaKomunikacie::varovanie(const QString &text) const
{
    ui().Sprava(text, UiDialogs::Ok, UiDialogs::Exclamation);
}

void claUlohaKomunikacie::informacia(const QString &text) const
{
    ui().Sprava(text, UiDialogs::Ok, UiDialogs::Information);
}

QString claUlohaKomunikacie::ChybaVerzie(const QString &verzia)
{
    return LokalizujText(QStringLiteral("Nepodporovaná verzia zariadenia")) + QStringLiteral("\r\n") + verzia;
}

QString claUlohaKomunikacie::SpravaKapacity(int pocet, int maximum)
{
    // Three Slovak plural forms are used: 1 takes the first, 2 to 4 the second, and 0 or 5 and
    // above the third. For example, 3 gives "identifikátory" and 5 gives "identifikátorov".
    const char *tvar = pocet == 1 ? NA_PREKLAD("Zoznam má ~!1 identifikátor, zariadenie ich pojme najviac ~!2.")
        : (pocet >= 2 && pocet <= 4) ? NA_PREKLAD("Zoznam má ~!1 identifikátory, zariadenie ich pojme najviac ~!2.")
                                     : NA_PREKLAD("Zoznam má ~!1 identifikátorov, zariadenie ich pojme najviac ~!2.");
    return LokalizujText(QStringLiteral("Prekročený maximálny počet identifikátorov")) + kCrLf
        + LokalizujText(QString::fromUtf8(tvar), {CisloSoSkupinami(pocet), CisloSoSkupinami(maximum)});
}

void claUlohaKomunikacie::nepodporovanaVerzia(const QString &verzia) const
{
    varovanie(ChybaVerzie(verzia));
}

void claUlohaKomunikacie::odmietnutie(const QString &nazov, const QString &doplnok) const
{
    const QString text = LokalizujText(QStringLiteral("Zariadenie odmietlo príkaz ~!1"), {nazov});
    varovanie(doplnok.isEmpty() ? text : text + kCrLf + doplnok);
}

bool claUlohaKomunikacie::SkontrolovatIdentifikatory(int &pocet)
{
    ui().ZobrazitPopis(LokalizujText(QStringLiteral("Kontrola platných identifikátorov...")));
    pocet = 0;
    // Identifiers flagged as lost are skipped and not counted. The first invalid one stops the
    // check, is selected and reported, and pocet then holds only the valid ones before it.
    for (const auto &id : m_zariadenie.Identifikatory()) {
        if (id->FlagStrateny())
            continue;
        const QString kod = id->KodIdentifikatoraLCase();
        if (!KontrolaIdentifikatora(kod, false)) {
            ui().PoziadatPrekreslenie(kod, true);
            varovanie(LokalizujText(QStringLiteral("Identifikátor nie je korektný")) + QStringLiteral("\r\n") + kod
                      + QStringLiteral("\r\n") + id->SuhrnnyPopis());
            return false;
        }
        ++pocet;
    }
    return true;
}

std::uint8_t claUlohaKomunikacie::KodCasuOtvarania(float sekundy, bool sorvel)
{
    // Sorvel times are coded in tenths of a second, capped at 50; other devices use whole seconds,
    // capped at 30. For example, 2.5 s gives 25 on a Sorvel and 2 elsewhere, because the half
    // rounds to even; 3.5 s elsewhere gives 4, and 7 s on a Sorvel gives 50.
    float x = sekundy;
    if (sorvel)
        x = x * 10.0f;
    // The default rounding mode takes halves to the even number.
    const double n = std::nearbyint(double(x));
    // The negated test also sends NaN to 1, and so does anything that rounds to zero or below.
    if (!(n >= 1))
        return 1;
    const double najviac = sorvel ? 50 : 30;
    return std::uint8_t(n > najviac ? najviac : n);
}

std::uint8_t claUlohaKomunikacie::KodCasuOtvarania(bool sorvel) const
{
    return KodCasuOtvarania(m_zariadenie.CasOtvaraniaSec(), sorvel);
}

QString claUlohaKomunikacie::PripravitHeslo(const QString &pmHeslo)
{
    if (pmHeslo.trimmed().isEmpty())
        return QString();
    // A blank or whitespace-only password gives empty text. Any other is cut or padded to exactly
    // ten characters: "abc" gets seven trailing spaces, and a 12-character one loses its last two.
    return pmHeslo.left(10).leftJustified(10, QLatin1Char(' '));
}

claUlohaKomunikacie::Rodina claUlohaKomunikacie::RodinaZariadenia(const QString &verzia)
{
    // Matching is case-sensitive, and the first prefix that fits wins; a version with no listed
    // prefix is Nepodporovana.
    static const struct { const char *predpona; Rodina rodina; } rodiny[] = {
        {"TAVELINO1_", Tavelino}, {"SORVEL1_", Sorvel}, {"PLUMWEX1_", Plumwex}, {"QUANTOBRIX1_", Quantobrix}};
    for (const auto &r : rodiny) {
        if (verzia.startsWith(QLatin1String(r.predpona)))
            return r.rodina;
    }
    return Nepodporovana;
}

void claUlohaKomunikacie::PrecitatPocty(const QString &odpoved, int &ulozene, int &maximum)
{
    // The first two characters of the reply are skipped. The appended ",," ensures that both
    // fields exist, so "X=120,500" gives 120 and 500, while "X=120" or unreadable numbers give 0
    // for the field concerned.
    const QStringList polia = (odpoved.mid(2) + QStringLiteral(",,")).split(QLatin1Char(','));
    bool ok = false;
    ulozene = polia.value(0).trimmed().toInt(&ok);
    if (!ok)
        ulozene = 0;
    maximum = polia.value(1).trimmed().toInt(&ok);
    if (!ok)
        maximum = 0;
}
