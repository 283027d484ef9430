#include "comm/claUlohaPorovnanie.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claNacitanieZoznamu.h"
#include "comm/claRozhranieUlohy.h"
#include "model/claZariadenie.h"

claUlohaPorovnanie::claUlohaPorovnanie(claSpojenie &spojenie, claZariadenie &zariadenie)
    : claUlohaKomunikacie(spojenie, zariadenie), m_protokol(spojenie)
{
}

bool claUlohaPorovnanie::Vykonat()
{
    claNacitanieZoznamu nacitanie(m_protokol, ui());
    claNacitanieZoznamu::Zoznam zariadenie;
    if (!nacitanie.Nacitat(LokalizujText(QStringLiteral("Nekorektný počet načítaných identifikátorov. Skúsiť znova? "
                                                        "(Voľba 'Nie' znamená porovnanie aktuálne načítaných "
                                                        "identifikátorov)")),
                           zariadenie))
        return false;
    ui().ZobrazitPopis(LokalizujText(QStringLiteral("Porovnanie so zoznamom databázy...")));
    m_vysledok.Porovnat(m_zariadenie.Identifikatory(), zariadenie.kody, zariadenie.ohlasene);
    return true;
}
