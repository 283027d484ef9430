// libFuzzer target: a journal that another program wrote, edited or tore is
// read without a crash or hang; every event read writes back to a line that
// reads as the same event; the last sends found from the journal's tail and
// index are those a reading of the whole journal finds; and the journal
// window's words, its CSV and the door's state are made of any of it.
#include "FuzzSupport.h"
#include "model/claDennik.h"
#include "model/claStavDveri.h"
#include "model/claZoznamDennika.h"

#include <QDir>
#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("journal_fuzz");
    return 0;
}

namespace {

const QByteArray kZnacka = QByteArrayLiteral("\"action\":\"sent\"");

bool rovnake(const std::optional<claUdalostDennika> &a, const claUdalostDennika *b)
{
    if (!a || !b)
        return !a && !b;
    return a->pozicia == b->pozicia && a->Json() == b->Json();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzSupport::dialogs().messages.clear();
    const QByteArray obsah = FuzzSupport::bytes(data, size);
    const QString db = QFileInfo(FuzzSupport::inputFile(data, 0)).dir().filePath(QStringLiteral("dvere.qz.xml"));
    QFile::remove(claDennik::CestaPre(db) + QStringLiteral(".idx"));
    {
        QFile f(claDennik::CestaPre(db));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(obsah) != obsah.size())
            std::abort();
    }

    QString chyba;
    const QList<claUdalostDennika> udalosti = claDennik::Nacitat(db, &chyba);
    if (!chyba.isEmpty())
        FuzzSupport::fail("a journal in a regular file was refused");
    for (const claUdalostDennika &u : udalosti) {
        const auto znova = claUdalostDennika::ZRiadku(u.RiadokJson());
        if (!znova || znova->Json() != u.Json())
            FuzzSupport::fail("an event does not read back from its own line");
        if (u.pozicia < 0 || u.pozicia >= obsah.size() || (u.pozicia > 0 && obsah.at(u.pozicia - 1) != '\n'))
            FuzzSupport::fail("an event read where no line starts");
    }

    // The sends the tail scan can see: whole lines with the marker.
    const claUdalostDennika *posledne = nullptr;
    const claUdalostDennika *overene = nullptr;
    const claUdalostDennika *overenePred = nullptr;
    for (const claUdalostDennika &u : udalosti) {
        const qsizetype koniec = obsah.indexOf('\n', u.pozicia);
        if (u.akcia != QLatin1String(claDennik::kOdoslanie)
            || !QByteArrayView(obsah.constData() + u.pozicia, koniec - u.pozicia).contains(kZnacka))
            continue;
        posledne = &u;
        if (u.detaily.value(QStringLiteral("result")).toString() == QLatin1String("verified")) {
            overenePred = overene;
            overene = &u;
        }
    }
    // Without the index, then with the index the first look left.
    for (int i = 0; i < 2; ++i) {
        const claDennik::Odoslania o = claDennik::PosledneOdoslania(db, &chyba);
        if (!chyba.isEmpty())
            FuzzSupport::fail("the tail of a journal in a regular file was refused");
        if (!rovnake(o.posledne, posledne) || !rovnake(o.overene, overene))
            FuzzSupport::fail("the last sends differ from those of the whole journal");
    }
    if (overene && !rovnake(claDennik::OvereneOdoslaniePred(db, overene->pozicia), overenePred))
        FuzzSupport::fail("the verified send before the last is another than the whole journal's");

    // Words of every row, unfiltered and on a code of the journal.
    colKolekciaIdentifikatorov databaza;
    for (const claUdalostDennika &u : udalosti)
        for (const QString &k : u.Kody())
            databaza.Add(k, databaza.Count() % 2 == 1, 0, {}, {}, {}, {}, QStringLiteral("X"));
    claZoznamDennika zoznam;
    zoznam.Naplnit(udalosti, &databaza);
    if (zoznam.Pocet() != udalosti.size())
        FuzzSupport::fail("the unfiltered rows are not the events");
    for (int r = 0; r < zoznam.Pocet(); ++r)
        for (int c = 0; c < claZoznamDennika::PocetStlpcov; ++c)
            zoznam.Text(r, c);
    zoznam.Csv(QLatin1Char(';'));
    QJsonDocument(zoznam.Json()).toJson();
    if (databaza.Count() > 0) {
        claFilterDennika f;
        f.kod = databaza.Item(1)->KodIdentifikatoraLCase();
        f.text = QStringLiteral("a");
        zoznam.Filtrovat(f);
        for (int r = 0; r < zoznam.Pocet(); ++r) {
            zoznam.Text(r, claZoznamDennika::StlpecPodrobnosti);
            zoznam.ZaznamyNaObnovenie(r);
        }
    }
    const claStavDveri stav = claStavDveri::Zistit(db, databaza, &chyba);
    if (stav.Text().isEmpty() || (stav.JeAktualne() && (stav.pridane || stav.stratene || stav.vymazane)))
        FuzzSupport::fail("a door state without words, or up to date with changes");
    return 0;
}
