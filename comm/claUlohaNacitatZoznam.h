#pragma once

#include "comm/claProtokolZariadenia.h"
#include "comm/claUlohaKomunikacie.h"

#include <QStringList>

// Reads the door device's list and adds to the database every code it does
// not hold yet. Progress: codes received out of codes announced.
class claUlohaNacitatZoznam : public claUlohaKomunikacie
{
public:
    claUlohaNacitatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie);
    bool Vykonat() override;
    // NacitatZoznamIdentifikatorov
    bool NacitatZoznamIdentifikatorov() { return Vykonat(); }

    // The codes of a list result of the command "P" (count line, then codes).
    static QStringList KodyZoZoznamu(const QString &zoznam, int *pocet = nullptr);

private:
    claProtokolZariadenia m_protokol;
};
