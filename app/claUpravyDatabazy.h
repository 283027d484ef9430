#pragma once

#include "model/claDennik.h"
#include "model/claZmenaDatabazy.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class claZariadenie;

// One change made, as an undo step takes it: the change, its journal
// action and the step's text for the operator.
struct claKrokZmeny
{
    QString akcia;
    QString text;
    claZmenaDatabazy zmena;
};

// The edits of one open database, without a window: each action that
// changes it is snapshot, run, compared, marked in ZmenyBoli and written to
// the database's journal; the change goes to whoever keeps the undo steps.
// The window and tebo-cli share it, so both write the same events.
//
//   auto upravy = claUpravyDatabazy::Aktualne();
//   claZmenaDatabazy zmena = claZmenaDatabazy::Pred(*Zariadenie, {kod});
//   ... edit ...
//   zmena.Po(*Zariadenie, {kod});
//   upravy->Zapisat(claDennik::kUpraveny, std::move(zmena));
class claUpravyDatabazy
{
public:
    // The operator comes from the settings (OPERATOR in MAIN).
    explicit claUpravyDatabazy(std::shared_ptr<claZariadenie> zariadenie);

    // Those of the open database (the global Zariadenie): a new one, with
    // its own journal, once another database took its place.
    static std::shared_ptr<claUpravyDatabazy> Aktualne();

    claZariadenie &Zariadenie() const { return *m_zariadenie; }
    const std::shared_ptr<claZariadenie> &ZariadeniePtr() const { return m_zariadenie; }
    claDennik &Dennik() { return m_dennik; }

    // Takes the change of an action that ran: nothing when it changed
    // nothing; else ZmenyBoli, the event (akcia with the change's details
    // and the extra ones) and the step handed to the hook. A journal that
    // cannot be written is reported in *chyba, the change stays. Returns the
    // step, null when nothing changed.
    std::shared_ptr<const claKrokZmeny> Zapisat(const QString &akcia, claZmenaDatabazy zmena,
                                                const QJsonObject &detaily = {}, QString *chyba = nullptr);
    // An event that changes nothing (saved, printed, undo, redo).
    bool ZapisatUdalost(const QString &akcia, const QJsonObject &detaily, QString *chyba = nullptr);

    // Undo and redo of a step: applied to the database and journalled.
    bool Spat(const claKrokZmeny &krok, QString *chyba = nullptr);
    bool Znova(const claKrokZmeny &krok, QString *chyba = nullptr);

    // The step's text ("vymazanie 3 identifikátorov"), translated.
    static QString TextKroku(const QString &akcia, const claZmenaDatabazy &zmena);

    // Who keeps the steps (the window's undo stack); none in tebo-cli.
    using PoZmene = std::function<void(std::shared_ptr<const claKrokZmeny>)>;
    void setPoZmene(PoZmene f) { m_poZmene = std::move(f); }

private:
    std::shared_ptr<claZariadenie> m_zariadenie;
    claDennik m_dennik;
    PoZmene m_poZmene;
};
