#pragma once

#include "platform/UiDialogs.h"

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <memory>

class claRozhranieUlohy;
class claSpojenie;
class claZariadenie;

// What the device tasks share: the check of the identifiers before a
// transfer, the opening time code, the password as sent, the device
// families. A task runs once through Vykonat and needs no window.
class claUlohaKomunikacie
{
public:
    claUlohaKomunikacie(claSpojenie &spojenie, claZariadenie &zariadenie);
    virtual ~claUlohaKomunikacie() = default;

    // True when the task ran to its end (also with an information message).
    virtual bool Vykonat() = 0;
    // The kind of the task (Druh below).
    virtual int Druh() const = 0;
    // What the task left behind on the device after it stopped early, in
    // words for the operator; empty when there is nothing to tell.
    virtual QString PopisStavu() const { return QString(); }
    // The warning after the task stopped early: ChybaUlohy and, on a line
    // of its own, PopisStavu. The window and tebo-cli show this text.
    QString ChybaPoUlohe() const;
    // The operator declined at a question before the device was changed:
    // nothing to warn about and nothing to journal.
    virtual bool Zrusena() const { return false; }

    // The journal event the task leaves once it has ended (ok: it ran to
    // its end); an empty action leaves none.
    struct UdalostUlohy {
        QString akcia;
        QJsonObject detaily;
    };
    virtual UdalostUlohy UdalostDennika(bool ok) const;

    // The tasks (the communication window's Uloha).
    enum Druh : int { UlohaPoslat = 1, UlohaPrenosovyCip = 2, UlohaNacitat = 3, UlohaPorovnat = 4 };
    // The task of that kind on this connection; null for an unknown kind.
    // The chip task leaves its listing pm.txt in adresarAplikacie.
    static std::unique_ptr<claUlohaKomunikacie> Vytvorit(int uloha, claSpojenie &spojenie,
                                                         claZariadenie &zariadenie,
                                                         const QString &adresarAplikacie);
    // The warning shown after a task of that kind stopped early, translated.
    static QString ChybaUlohy(int uloha);
    // The serial line role the task of that kind runs on.
    static int TypPortu(int uloha);

    // Every identifier that is not lost has a valid code; pocet receives
    // their number. The first invalid one is selected in the main window and
    // reported.
    bool SkontrolovatIdentifikatory(int &pocet);
    std::uint8_t KodCasuOtvarania(bool sorvel) const;
    static std::uint8_t KodCasuOtvarania(float sekundy, bool sorvel);
    // The password cut or padded with blanks to 10 characters; empty when
    // it is empty or only blanks.
    static QString PripravitHeslo(const QString &pmHeslo);

    enum Rodina { Nepodporovana, Tavelino, Sorvel, Plumwex, Quantobrix };
    static Rodina RodinaZariadenia(const QString &verzia);
    static bool MaKrokHesla(Rodina r) { return r == Tavelino || r == Sorvel; }
    // The two fields after "P=" (count stored, maximum); not a number is 0.
    static void PrecitatPocty(const QString &odpoved, int &ulozene, int &maximum);
    // The warning that the list does not fit the device: the headline and a
    // sentence with both counts grouped as the regional settings group them.
    static QString SpravaKapacity(int pocet, int maximum);
    // The warning for a version no family begins with, translated.
    static QString ChybaVerzie(const QString &verzia);

protected:
    claRozhranieUlohy &ui() const;
    // The port the task runs on, as the journal names it.
    QString NazovPortu() const;
    // "verified", "aborted" or "failed".
    QString VysledokDennika(bool ok) const;
    void varovanie(const QString &text) const;
    void informacia(const QString &text) const;
    // The warning for a version no family begins with.
    void nepodporovanaVerzia(const QString &verzia) const;
    // The warning that the device refused the command nazov ("@ERR");
    // doplnok (the identifier's summary) follows on a line of its own.
    void odmietnutie(const QString &nazov, const QString &doplnok = QString()) const;

    claSpojenie &m_spojenie;
    claZariadenie &m_zariadenie;
};
