#pragma once

#include <QString>
#include <functional>

class claSpojenie;

// The request/reply loop both line protocols share: up to five attempts of
// 1.5 s, each sending the request again, then the question whether to try
// again. The wait ends at once on abort or when the device goes away.
class claProtokol
{
public:
    explicit claProtokol(claSpojenie &spojenie) : m_spojenie(spojenie) {}
    virtual ~claProtokol() = default;

    // The device went away during the last command.
    bool Strateny() const;
    // The user aborted during the last command.
    bool Preruseny() const { return m_preruseny; }
    // The device refused the last command ("@ERR").
    bool Odmietnuty() const { return m_odmietnuty; }

    static constexpr int kPokusov = 5;
    static constexpr int kCakanieMs = 1500;
    // No reply or list line is this long: an unfinished line past it is
    // noise and is dropped rather than kept growing.
    static constexpr qsizetype kNajdlhsiRiadok = 4096;
    // The least pause before a request the device could not serve ("CHYBA")
    // is sent again: a writer answers that at once, and asking again at once
    // would flood it with thousands of requests a second.
    static constexpr int kPauzaPredOpakovanimMs = 250;

    // What a look at the buffer found: nothing yet, the reply, a reason to
    // start the attempts again, or the device's refusal of the command.
    enum class Nalez { Nic, Odpoved, ZnovaOdZaciatku, Odmietnutie };

    // Takes the first complete line that begins with hladane out of the
    // buffer, dropping what came before it; riadok is that line without its
    // first character ("@") and CR LF. False while no such line is complete;
    // the buffer then keeps only what may still begin one.
    static bool VybratRiadok(QString &buffer, const QString &hladane, Qt::CaseSensitivity cs, QString &riadok);

protected:
    // Looks at the buffer after new data came; takes what it uses out of it.
    using Hladanie = std::function<Nalez(QString &buffer, QString &odpoved)>;
    // Sends poziadavka and waits for what hladat accepts; empty on give-up,
    // abort, refusal or a vanished device. predOtazkou runs before the retry
    // question. With jedenPokus there is one attempt and no question.
    QString vykonat(const QString &poziadavka, const QString &popis, const Hladanie &hladat,
                    const std::function<void()> &predOtazkou = {}, bool jedenPokus = false);
    // Waits msCelkom, throwing away what arrives; false on abort or a
    // vanished device.
    bool pockat(int msCelkom);

    claSpojenie &m_spojenie;
    // What arrived after the reply was taken (the list of "P" goes on here).
    QString m_buffer;
    bool m_preruseny = false;
    bool m_odmietnuty = false;
    // An attempt of the last command passed without its reply.
    bool m_neodpovedane = false;
};
