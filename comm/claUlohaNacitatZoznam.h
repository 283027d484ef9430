#pragma once

#include "comm/claProtokolZariadenia.h"
#include "comm/claUlohaKomunikacie.h"

// Reads the door device's list and adds to the database every code it does
// not hold yet. Progress: codes received out of codes announced.
class claUlohaNacitatZoznam : public claUlohaKomunikacie
{
public:
    claUlohaNacitatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie);
    bool Vykonat() override;
    // NacitatZoznamIdentifikatorov
    bool NacitatZoznamIdentifikatorov() { return Vykonat(); }

private:
    claProtokolZariadenia m_protokol;
};
