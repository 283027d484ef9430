/*
 * Runs one request/reply exchange over a claSpojenie. vykonat sends the request, then sleeps in
 * Cakat passes, appending whatever Prijat returns to m_buffer and handing the buffer to the
 * caller's Hladanie until it reports a reply, a refusal or a reason to restart. VybratRiadok is a
 * helper such callbacks can use to cut one prefixed line out of the buffer while keeping the
 * buffer bounded. pockat is the pause before a restart; it also drains the port and stops on abort
 * or a lost device. vykonat clears the flags m_preruseny, m_odmietnuty and m_neodpovedane at its
 * start, and the caller reads them after it returns.
 */
#include "comm/claProtokol.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "comm/claSpojenie.h"

#include <QElapsedTimer>

bool claProtokol::Strateny() const
{
    return m_spojenie.Strateny();
}

bool claProtokol::VybratRiadok(QString &buffer, const QString &hladane, Qt::CaseSensitivity cs, QString &riadok)
{
    // What may still be the start of the prefix, or of "CHYBA" from a writer.
    const qsizetype chvost = qMax<qsizetype>(hladane.size() - 1, 8);
    const qsizetype i = buffer.indexOf(hladane, 0, cs);
    if (i < 0) {
        // Not found: only the last chvost characters stay, so a prefix split across two reads can
        // still complete. With an 8-character tail, a 20-character buffer loses 12.
        buffer.remove(0, qMax<qsizetype>(0, buffer.size() - chvost));
        return false;
    }
    buffer.remove(0, i);
    const qsizetype koniec = buffer.indexOf(QStringLiteral("\r\n"));
    if (koniec < 0) {
        // The prefix was found, but its line has no CR LF and is longer than any real line, so all
        // but the tail goes, the prefix included.
        if (buffer.size() > kNajdlhsiRiadok)
            buffer.remove(0, buffer.size() - chvost);
        return false;
    }
    // Cutting the line out here means the next call starts after it, so a repeated reply cannot be
    // taken twice.
    riadok = buffer.left(koniec).mid(1);
    buffer.remove(0, koniec + 2);
    return true;
}

QString claProtokol::vykonat(const QString &poziadavka, const QString &popis, const Hladanie &hladat,
                             const std::function<void()> &predOtazkou, bool jedenPokus)
{
    claRozhranieUlohy &ui = m_spojenie.Rozhranie();
    m_preruseny = false;
    m_odmietnuty = false;
    m_neodpovedane = false;
    // With jedenPokus the inner loop runs once, and the function returns before the question is
    // asked.
    const int pokusov = jedenPokus ? 1 : kPokusov;
    for (;;) {
        for (int pokus = 1; pokus <= pokusov; ++pokus) {
            ui.ZobrazitPopis(pokus == 1 ? popis : popis + QStringLiteral(" #") + QString::number(pokus));
            // Input left over from earlier traffic is read and thrown away, and the buffer is
            // emptied, so that only what follows this sending can match.
            m_spojenie.Prijat();
            m_buffer.clear();
            // A failed send that is neither an abort nor a lost device still counts as an attempt
            // and is waited out.
            if (!m_spojenie.Poslat(poziadavka)) {
                if (ui.Prerusit()) {
                    m_preruseny = true;
                    return QString();
                }
                if (m_spojenie.Strateny())
                    return QString();
            }
            // A monotonic clock: a change of the system time neither ends
            // nor stretches the wait.
            QElapsedTimer cas;
            cas.start();
            bool znova = false;
            while (!znova && cas.elapsed() < kCakanieMs) {
                // Each pass is bounded by the remaining time and by claSpojenie's per-pass cap, so
                // the abort is checked several times within one attempt.
                m_spojenie.Cakat(int(kCakanieMs - cas.elapsed()));
                if (ui.Prerusit()) {
                    m_preruseny = true;
                    return QString();
                }
                const QString prislo = m_spojenie.Prijat();
                if (!prislo.isEmpty()) {
                    m_buffer += prislo;
                    QString odpoved;
                    switch (hladat(m_buffer, odpoved)) {
                    case Nalez::Odpoved:
                        return odpoved;
                    case Nalez::Odmietnutie:
                        m_odmietnuty = true;
                        return QString();
                    case Nalez::ZnovaOdZaciatku:
                        znova = true;
                        break;
                    case Nalez::Nic:
                        break;
                    }
                }
                // Retrying a device that is gone would only delay the end.
                if (m_spojenie.Strateny())
                    return QString();
            }
            if (znova) {
                if (!pockat(kPauzaPredOpakovanimMs))
                    return QString();
                // The ++pokus of the loop makes this 1, so the attempts start again from the
                // first, and the description again has no " #n".
                pokus = 0;
            } else {
                // Set on every attempt that timed out, so it stays true even when a later attempt
                // gets the reply.
                m_neodpovedane = true;
            }
        }
        if (predOtazkou)
            predOtazkou();
        if (jedenPokus)
            return QString();
        // Yes starts a fresh series of attempts; No or Cancel gives up with an empty result.
        const UiDialogs::Answer a = ui.Sprava(LokalizujText(QStringLiteral("Neprijatá odpoveď. Skúsiť znova?")),
                                              UiDialogs::YesNoCancel, UiDialogs::Exclamation);
        if (a != UiDialogs::AnswerYes)
            return QString();
    }
}

// Returns true only when the full msCelkom passed without an abort or a lost port; what arrives
// meanwhile is dropped.
bool claProtokol::pockat(int msCelkom)
{
    claRozhranieUlohy &ui = m_spojenie.Rozhranie();
    QElapsedTimer cas;
    cas.start();
    while (cas.elapsed() < msCelkom) {
        m_spojenie.Cakat(int(msCelkom - cas.elapsed()));
        if (ui.Prerusit()) {
            m_preruseny = true;
            return false;
        }
        m_spojenie.Prijat();
        if (m_spojenie.Strateny())
            return false;
    }
    return true;
}
