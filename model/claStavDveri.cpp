/*
 * Works out the door's one-line state from a journal's last sends and the current database. The
 * file overload reads the journal, or, when given a cache, reuses its result while the journal's
 * path and identity stay the same. KodyVZariadeni rebuilds the door's code set by walking back
 * through incremental sends. vyhodnotit then compares that set with the database and builds the
 * counts and the localized text. All codes are compared trimmed and in lower case.
 */
#include "model/claStavDveri.h"

#include "model/colKolekciaIdentifikatorov.h"
#include "model/modTextyDennika.h"
#include "platform/modLokalizacia2_0.h"

#include <QJsonArray>

namespace {

bool jeOverene(const claUdalostDennika &u)
{
    return u.detaily.value(QStringLiteral("result")).toString() == QLatin1String("verified");
}

void pridatKody(const claUdalostDennika &u, QSet<QString> &kody)
{
    const QJsonArray pole = u.detaily.value(QStringLiteral("codes")).toArray();
    // Codes are trimmed and lowered to match KodIdentifikatoraLCase. A missing or non-array
    // "codes" gives an empty array and adds nothing.
    kody.reserve(kody.size() + pole.size());
    for (const QJsonValue &v : pole)
        kody.insert(v.toString().trimmed().toLower());
}

} // namespace

claStavDveri claStavDveri::Zistit(const QString &subor, const colKolekciaIdentifikatorov &databaza, QString *chyba,
                                  claPamatStavuDveri *pamat)
{
    // Without a cache the journal is read on every call, and any read error goes straight into
    // chyba.
    if (!pamat)
        return Zistit(claDennik::PosledneOdoslania(subor, chyba), databaza, subor);
    // An append changes the journal's size and time; a journal put in its
    // place is another file.
    const QString dennik = claDennik::CestaPre(subor);
    const BoundedFile::Identity identita = BoundedFile::identityOf(dennik);
    // An empty journal path never counts as cached, so it is read again each time.
    if (dennik.isEmpty() || dennik != pamat->dennik || identita != pamat->identita) {
        QString chybaCitania;
        claPamatStavuDveri nova;
        nova.dennik = dennik;
        nova.identita = identita;
        nova.odoslania = claDennik::PosledneOdoslania(subor, &chybaCitania);
        nova.vZariadeni = KodyVZariadeni(nova.odoslania, subor);
        if (chyba)
            *chyba = chybaCitania;
        // A journal that could not be read is asked again next time.
        *pamat = chybaCitania.isEmpty() ? std::move(nova) : claPamatStavuDveri();
        if (!chybaCitania.isEmpty())
            return vyhodnotit(claDennik::Odoslania(), {}, databaza);
    }
    return vyhodnotit(pamat->odoslania, pamat->vZariadeni, databaza);
}

QSet<QString> claStavDveri::KodyVZariadeni(const claDennik::Odoslania &odoslania, const QString &subor)
{
    QSet<QString> odoslane;
    // Starts at the last verified send. Each incremental send adds its codes and asks for the
    // verified send before it, and the first full send (or no earlier one) ends the walk. For
    // example, a full send A followed by incremental sends B and C gives the codes of C, B and A
    // together.
    std::optional<claUdalostDennika> odoslanie = odoslania.overene;
    while (odoslanie) {
        pridatKody(*odoslanie, odoslane);
        if (!odoslanie->detaily.value(QStringLiteral("incremental")).toBool())
            break;
        odoslanie = claDennik::OvereneOdoslaniePred(subor, odoslanie->pozicia);
    }
    return odoslane;
}

claStavDveri claStavDveri::Zistit(const claDennik::Odoslania &odoslania, const colKolekciaIdentifikatorov &databaza,
                                  const QString &subor)
{
    // With no send at all the code set is not built, as vyhodnotit returns at once.
    return vyhodnotit(odoslania, odoslania.posledne ? KodyVZariadeni(odoslania, subor) : QSet<QString>(), databaza);
}

claStavDveri claStavDveri::vyhodnotit(const claDennik::Odoslania &odoslania, const QSet<QString> &odoslane,
                                      const colKolekciaIdentifikatorov &databaza)
{
    claStavDveri s;
    if (!odoslania.posledne) {
        s.m_text = LokalizujText(QStringLiteral("Zoznam ešte nebol poslaný na zariadenie"));
        return s;
    }
    const claUdalostDennika &posledne = *odoslania.posledne;
    s.cas = posledne.cas;
    s.kto = posledne.kto.Popis();
    // Zlyhalo when the newest send is not verified or no verified send exists. The text names the
    // device's state after the newest send and tells an aborted send from a failed one.
    if (!jeOverene(posledne) || !odoslania.overene) {
        s.stav = Zlyhalo;
        const QString zariadenie = StavZariadeniaPoOdoslani(posledne);
        s.m_text = posledne.detaily.value(QStringLiteral("result")).toString() == QLatin1String("aborted")
                       ? LokalizujText(QStringLiteral("Posledné odoslanie bolo prerušené: ~!1"), {zariadenie})
                       : LokalizujText(QStringLiteral("Posledné odoslanie zlyhalo: ~!1"), {zariadenie});
        return s;
    }

    s.vZariadeni = int(odoslane.size());

    // vDatabaze counts the sent codes the database still has, lost or not, so vymazane is the sent
    // codes it no longer has. For example, a door holding 10 codes, a database holding 8 of them
    // (1 lost) and 3 unsent unlost codes gives pridane 3, stratene 1 and vymazane 2.
    int vDatabaze = 0;
    for (const IdentifikatorPtr &id : databaza) {
        const bool odoslany = odoslane.contains(id->KodIdentifikatoraLCase());
        vDatabaze += odoslany ? 1 : 0;
        if (id->FlagStrateny())
            s.stratene += odoslany ? 1 : 0;
        else
            s.pridane += odoslany ? 0 : 1;
    }
    s.vymazane = s.vZariadeni - vDatabaze;

    if (s.pridane == 0 && s.stratene == 0 && s.vymazane == 0) {
        s.stav = Aktualne;
        s.m_text = LokalizujText(QStringLiteral("Zariadenie aktuálne: odoslané ~!1 (~!2), ~!3"),
                                 {CasDennika(s.cas), s.kto, PocetIdentifikatorov(s.vZariadeni)});
        return s;
    }
    s.stav = Neaktualne;
    QStringList casti;
    // Only nonzero counts appear, each in the form TvarPoctu picks for its number, joined by
    // commas.
    if (s.pridane > 0)
        casti << TvarPoctu(s.pridane, NA_PREKLAD("~!1 pridaný"), NA_PREKLAD("~!1 pridané"), NA_PREKLAD("~!1 pridaných"));
    if (s.stratene > 0)
        casti << TvarPoctu(s.stratene, NA_PREKLAD("~!1 stratený"), NA_PREKLAD("~!1 stratené"),
                           NA_PREKLAD("~!1 stratených"));
    if (s.vymazane > 0)
        casti << TvarPoctu(s.vymazane, NA_PREKLAD("~!1 vymazaný"), NA_PREKLAD("~!1 vymazané"),
                           NA_PREKLAD("~!1 vymazaných"));
    s.m_text = LokalizujText(QStringLiteral("Zariadenie neaktuálne: od posledného odoslania ~!1"),
                             {casti.join(QStringLiteral(", "))});
    return s;
}
