#pragma once

#include "model/claUdalostDennika.h"

#include <QList>
#include <QString>

#include <optional>

// The journal of one database: "<database>.dennik" beside the file that
// holds the data, UTF-8 JSON Lines, one event a line. Lines are only ever
// appended (O_APPEND, synced), so several programs may write one journal
// and a killed program leaves at most a torn last line, which readers skip.
//
// Until the database has a file, events wait in memory and go to the
// journal of the file it is first saved to.
//
//   claDennik dennik(claOperatorDennika::Aktualny(menoZNastaveni));
//   dennik.setDatabaza(zariadenie.FileName());
//   dennik.Zapisat(claDennik::kPridany, {{"code", kod}});
class claDennik
{
public:
    // Actions. Those that change the database are the ones JeZmena names.
    static constexpr const char *kPridany = "added";
    static constexpr const char *kUpraveny = "edited";
    static constexpr const char *kVymazany = "deleted";
    static constexpr const char *kStrateny = "lost";
    static constexpr const char *kNajdeny = "found";
    static constexpr const char *kImport = "imported";
    static constexpr const char *kVlozenie = "pasted";
    static constexpr const char *kZlucenie = "merged";
    static constexpr const char *kNacitanie = "read";
    static constexpr const char *kVlastnosti = "properties";
    static constexpr const char *kObnoveny = "restored";
    static constexpr const char *kSpat = "undo";
    static constexpr const char *kZnova = "redo";
    static constexpr const char *kUlozenie = "saved";
    static constexpr const char *kUlozenieAko = "saved_as";
    static constexpr const char *kOdoslanie = "sent";
    static constexpr const char *kPorovnanie = "compared";
    static constexpr const char *kCip = "chip";
    static constexpr const char *kTlac = "printed";

    explicit claDennik(const claOperatorDennika &kto = claOperatorDennika::Aktualny());

    // The journal file of a database: beside the file a link points to, so
    // every name of one database shares one journal.
    static QString CestaPre(const QString &databaza);
    static bool JeZmena(const QString &akcia);

    const claOperatorDennika &Operator() const { return m_kto; }
    void setOperator(const claOperatorDennika &kto) { m_kto = kto; }

    // The database the events belong to; empty while it has no file. Events
    // that waited for a file are written to the new one's journal.
    bool setDatabaza(const QString &databaza, QString *chyba = nullptr);
    QString Databaza() const { return m_databaza; }
    int CakajuceUdalosti() const { return int(m_cakajuce.size()); }

    // Appends one event stamped now. A journal that cannot be written is
    // reported in *chyba; the event then waits and goes out with the next
    // one that can be written.
    bool Zapisat(const QString &akcia, const QJsonObject &detaily, QString *chyba = nullptr);
    bool Zapisat(claUdalostDennika udalost, QString *chyba = nullptr);

    // Every whole event of a database's journal, oldest first, with the
    // changes after its last save marked. A missing journal is empty.
    static QList<claUdalostDennika> Nacitat(const QString &databaza, QString *chyba = nullptr);

    // The newest "sent" event, and the newest whose result is "verified",
    // read without going through the whole journal: a small cache beside it
    // ("<journal>.idx") remembers where they lie and how far the journal was
    // looked through.
    struct Odoslania
    {
        std::optional<claUdalostDennika> posledne;
        std::optional<claUdalostDennika> overene;
    };
    // A journal that exists but cannot be read gives nothing and the
    // message in *chyba.
    static Odoslania PosledneOdoslania(const QString &databaza, QString *chyba = nullptr);
    // The newest verified send whose line starts before pozicia, looked
    // for backwards from there (the sends before an incremental one).
    static std::optional<claUdalostDennika> OvereneOdoslaniePred(const QString &databaza, qint64 pozicia);

private:
    bool zapisatRiadky(const QByteArray &riadky, bool odoslanie, QString *chyba);

    claOperatorDennika m_kto;
    QString m_databaza;
    QList<claUdalostDennika> m_cakajuce;
};
