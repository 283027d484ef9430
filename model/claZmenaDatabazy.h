#pragma once

#include "model/claIdentifikator.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

class claZariadenie;

// One change of a database, without a window: the records it touched as
// they were before and after (copies, with their places in the list) and
// the device's properties before and after. It says what the journal
// records of it and can apply itself backwards and forwards.
//
//   claZmenaDatabazy zmena = claZmenaDatabazy::Pred(z, {kod});
//   ... the action edits z ...
//   zmena.Po(z, {novyKod});
//   if (!zmena.Prazdna()) journal(zmena.Detaily(akcia));
class claZmenaDatabazy
{
public:
    struct Vlastnosti
    {
        float cas = 0;
        QString heslo;
        QString poznamky;
    };

    // The state before an action that touches the records under kody only
    // (one edit stays cheap in a long list).
    static claZmenaDatabazy Pred(const claZariadenie &z, const QStringList &kody);
    // The state before an action that may touch any record (imports, reads).
    static claZmenaDatabazy PredVsetkymi(const claZariadenie &z);
    // The state after: kodyPo are the codes the action left or added (an
    // added code, the new code of an edit); a whole snapshot needs none.
    void Po(const claZariadenie &z, const QStringList &kodyPo = {});

    bool Prazdna() const;
    int PocetPridanych() const { return int(m_pridane.size()); }
    int PocetVymazanych() const { return int(m_vymazane.size()); }
    int PocetUpravenych() const { return int(m_upravene.size()); }
    bool VlastnostiZmenene() const;
    // True when the only change is the lost flag of records.
    bool LenStrata() const;
    // Every code the change touches, first the added, then the edited,
    // then the deleted.
    QStringList Kody() const;

    // The journal's details of the change under action akcia (claDennik::k*).
    QJsonObject Detaily(const QString &akcia) const;

    // Puts the database back as it was before, or again as after. Records
    // return to their places in the list.
    void Spat(claZariadenie &z) const;
    void Znova(claZariadenie &z) const;

    struct Zaznam
    {
        int pozicia = 0; // 0-based place in the list
        claIdentifikator id;
    };
    struct Uprava
    {
        claIdentifikator pred;
        claIdentifikator po;
    };
    // What differs, after Po (a merge compares two changes of one base).
    const std::vector<Zaznam> &Pridane() const { return m_pridane; }
    const std::vector<Zaznam> &Vymazane() const { return m_vymazane; }
    const std::vector<Uprava> &Upravene() const { return m_upravene; }
    const Vlastnosti &VlastnostiPred() const { return m_vlPred; }
    const Vlastnosti &VlastnostiPo() const { return m_vlPo; }

private:
    static Vlastnosti vlastnosti(const claZariadenie &z);
    static void nastavit(claZariadenie &z, const Vlastnosti &v);
    static void prestavat(claZariadenie &z, const std::vector<Zaznam> &odobrat, const std::vector<Zaznam> &vlozit);

    bool m_cela = false;
    // Until Po: the snapshot. After Po: what differs.
    std::vector<Zaznam> m_snimka;
    std::vector<Zaznam> m_pridane;
    std::vector<Zaznam> m_vymazane;
    std::vector<Uprava> m_upravene;
    Vlastnosti m_vlPred;
    Vlastnosti m_vlPo;
};
