#pragma once

#include "comm/claProtokolZariadenia.h"
#include "comm/claUlohaKomunikacie.h"

// Configures the door device with the database: version, capacity,
// password, opening time, clearing its list, then every identifier that is
// not lost. Progress: commands done out of commands planned.
class claUlohaPoslatZoznam : public claUlohaKomunikacie
{
public:
    claUlohaPoslatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie);
    bool Vykonat() override;
    // PoslatZoznamIdentifikatorov
    bool PoslatZoznamIdentifikatorov() { return Vykonat(); }

private:
    // One command; counts it as done when it was answered.
    QString prikaz(const QString &prikaz, const QString &odpoved, const QString &popis);

    claProtokolZariadenia m_protokol;
    int m_hotovo = 0;
    int m_planovane = 0;
};
