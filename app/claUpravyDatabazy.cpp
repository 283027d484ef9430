/*
 * Records each edit of the open database. Zapisat drops empty changes, marks the database changed,
 * writes the change's details as a journal event and hands an undo step to the hook. Spat and
 * Znova apply a step back or forward and journal that too. Aktualne keeps one shared instance per
 * open database, and ZapisatUdalost refreshes the journal's operator from the settings before each
 * event.
 */
#include "app/claUpravyDatabazy.h"

#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "platform/modLokalizacia2_0.h"

#include <QJsonArray>

// The operator is read once here, and ZapisatUdalost checks it again before each event.
claUpravyDatabazy::claUpravyDatabazy(std::shared_ptr<claZariadenie> zariadenie)
    : m_zariadenie(std::move(zariadenie)),
      m_dennik(claOperatorDennika::Aktualny(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("OPERATOR"))))
{
    // A journal that cannot be opened yet is reported at the first event.
    m_dennik.setDatabaza(m_zariadenie->FileName());
}

std::shared_ptr<claUpravyDatabazy> claUpravyDatabazy::Aktualne()
{
    // This is compared by pointer with the global database, so opening another database makes a
    // new instance with a fresh journal.
    static std::shared_ptr<claUpravyDatabazy> aktualne;
    if (!aktualne || aktualne->m_zariadenie != ::Zariadenie) {
        // The undo hook belongs to the window, not to the database, so it is moved to the new
        // instance; without this, steps made after a database switch would reach no undo stack.
        PoZmene hak = aktualne ? aktualne->m_poZmene : PoZmene();
        aktualne = std::make_shared<claUpravyDatabazy>(::Zariadenie);
        aktualne->m_poZmene = std::move(hak);
    }
    return aktualne;
}

// Several actions use the count of codes: kVymazany with codes A, B and C gives "vymazanie 3
// identifikátorov", and with A alone "vymazanie identifikátora A". Import, paste and loading count
// the added items instead. An unknown action is returned as its own text.
QString claUpravyDatabazy::TextKroku(const QString &akcia, const claZmenaDatabazy &zmena)
{
    const QStringList kody = zmena.Kody();
    const int n = int(kody.size());
    const QString prvy = kody.value(0);
    if (akcia == QLatin1String(claDennik::kPridany))
        return n == 1 ? LokalizujText(QStringLiteral("pridanie identifikátora ~!1"), {prvy})
                      : LokalizujText(QStringLiteral("pridanie ~!1 identifikátorov"), {n});
    if (akcia == QLatin1String(claDennik::kUpraveny))
        return LokalizujText(QStringLiteral("úprava identifikátora ~!1"), {prvy});
    if (akcia == QLatin1String(claDennik::kVymazany))
        return n == 1 ? LokalizujText(QStringLiteral("vymazanie identifikátora ~!1"), {prvy})
                      : LokalizujText(QStringLiteral("vymazanie ~!1 identifikátorov"), {n});
    if (akcia == QLatin1String(claDennik::kStrateny))
        return n == 1 ? LokalizujText(QStringLiteral("strata identifikátora ~!1"), {prvy})
                      : LokalizujText(QStringLiteral("strata ~!1 identifikátorov"), {n});
    if (akcia == QLatin1String(claDennik::kNajdeny))
        return n == 1 ? LokalizujText(QStringLiteral("nájdenie identifikátora ~!1"), {prvy})
                      : LokalizujText(QStringLiteral("nájdenie ~!1 identifikátorov"), {n});
    if (akcia == QLatin1String(claDennik::kImport))
        return LokalizujText(QStringLiteral("import ~!1 identifikátorov"), {zmena.PocetPridanych()});
    if (akcia == QLatin1String(claDennik::kVlozenie))
        return LokalizujText(QStringLiteral("vloženie ~!1 identifikátorov"), {zmena.PocetPridanych()});
    if (akcia == QLatin1String(claDennik::kZlucenie))
        return LokalizujText(QStringLiteral("zlúčenie databáz"));
    if (akcia == QLatin1String(claDennik::kNacitanie))
        return LokalizujText(QStringLiteral("načítanie ~!1 identifikátorov zo zariadenia"), {zmena.PocetPridanych()});
    if (akcia == QLatin1String(claDennik::kVlastnosti))
        return LokalizujText(QStringLiteral("zmena vlastností zariadenia"));
    if (akcia == QLatin1String(claDennik::kObnoveny))
        return n == 1 ? LokalizujText(QStringLiteral("obnovenie identifikátora ~!1"), {prvy})
                      : LokalizujText(QStringLiteral("obnovenie ~!1 identifikátorov"), {n});
    return akcia;
}

std::shared_ptr<const claKrokZmeny> claUpravyDatabazy::Zapisat(const QString &akcia, claZmenaDatabazy zmena,
                                                                const QJsonObject &detaily, QString *chyba)
{
    // This is checked before ZmenyBoli is set, so an action that changed nothing neither marks the
    // database dirty nor is journalled or reaches the undo stack.
    if (zmena.Prazdna())
        return nullptr;
    m_zariadenie->setZmenyBoli(true);
    QJsonObject d = zmena.Detaily(akcia);
    // The caller's details are inserted last, so a key present in both replaces the one from the
    // change.
    for (auto it = detaily.begin(); it != detaily.end(); ++it)
        d.insert(it.key(), it.value());
    // A journal that fails is only reported through chyba; the step is still made and handed on,
    // because the edit itself has already happened.
    ZapisatUdalost(akcia, d, chyba);
    auto krok = std::make_shared<claKrokZmeny>();
    krok->akcia = akcia;
    krok->text = TextKroku(akcia, zmena);
    krok->zmena = std::move(zmena);
    if (m_poZmene)
        m_poZmene(krok);
    return krok;
}

bool claUpravyDatabazy::ZapisatUdalost(const QString &akcia, const QJsonObject &detaily, QString *chyba)
{
    // The name may have changed in the settings since the database opened.
    const QString meno = Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("OPERATOR"));
    if (meno != m_dennik.Operator().meno)
        m_dennik.setOperator(claOperatorDennika::Aktualny(meno));
    return m_dennik.Zapisat(akcia, detaily, chyba);
}

bool claUpravyDatabazy::Spat(const claKrokZmeny &krok, QString *chyba)
{
    // The database is changed before the event is written, so a journal failure leaves the undo
    // applied and only makes this return false.
    krok.zmena.Spat(*m_zariadenie);
    return ZapisatUdalost(QLatin1String(claDennik::kSpat),
                          {{"step", krok.text}, {"codes", QJsonArray::fromStringList(krok.zmena.Kody())}}, chyba);
}

bool claUpravyDatabazy::Znova(const claKrokZmeny &krok, QString *chyba)
{
    krok.zmena.Znova(*m_zariadenie);
    return ZapisatUdalost(QLatin1String(claDennik::kZnova),
                          {{"step", krok.text}, {"codes", QJsonArray::fromStringList(krok.zmena.Kody())}}, chyba);
}
