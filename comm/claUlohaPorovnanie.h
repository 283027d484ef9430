#pragma once

#include "comm/claUlohaNacitatZoznam.h"
#include "model/claPorovnanieZoznamov.h"

// Reads the door device's list as the read task does and compares it with
// the database; writes nothing to the device and adds nothing to the
// database. Progress: codes received out of codes announced.
class claUlohaPorovnanie : public claUlohaNacitatZoznam
{
public:
    claUlohaPorovnanie(claSpojenie &spojenie, claZariadenie &zariadenie);
    bool Vykonat() override;
    int Druh() const override { return UlohaPorovnat; }
    // Only a comparison that was made is journalled.
    UdalostUlohy UdalostDennika(bool ok) const override;

    // The comparison, once the task has ended.
    const claPorovnanieZoznamov &Vysledok() const { return m_vysledok; }

private:
    claPorovnanieZoznamov m_vysledok;
};
