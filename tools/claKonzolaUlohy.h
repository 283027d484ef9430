#pragma once

#include "comm/claRozhranieUlohy.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QEventLoop;
class QTimer;
class claSpojenie;

// A device task run in a terminal or a script instead of the communication
// window: progress on standard error (one redrawn line on a terminal, plain
// log lines otherwise), messages as lines, questions answered without a
// window. Questions take their safe answer unless --yes is given; under --yes
// the repeats of an unanswered command or of a short list are capped, so a
// dead device cannot keep a script waiting for ever.
class claKonzolaUlohy : public QObject, public claRozhranieUlohy
{
public:
    struct Nastavenia {
        bool ano = false;            // --yes
        int opakovania = 3;          // repeat rounds --yes agrees to in one task
        enum Rodina { Nezvolena, Ina, Sorvel } rodina = Nezvolena; // the chip's device family
        int cakanieNaCipSek = 60;    // --yes without a terminal: longest wait for the chip
        bool terminalVystup = false; // standard error is a terminal
        bool terminalVstup = false;  // standard input is a terminal
        // The send's question whether to send only the new identifiers:
        // --only-new, --full, or neither (only new under --yes, else the
        // full send, which never relies on the journal).
        enum Odoslanie { Automaticky, LenNove, Cele } odoslanie = Automaticky;
    };

    explicit claKonzolaUlohy(const Nastavenia &nastavenia);
    ~claKonzolaUlohy() override;

    // The connection whose wait an abort ends at once; null when none runs.
    void NastavitSpojenie(claSpojenie *spojenie) { m_spojenie = spojenie; }
    // The abort request (Ctrl+C, a chip that is not placed): the task's
    // waiting ends within one pass and the task stops.
    void PrerusitUlohu();
    bool Prerusene() const { return m_prerusit; }
    // Clears the progress line once the task has ended.
    void Ukoncit();

    // The answer a question gets without a person to ask: Yes or OK under
    // --yes, else the one that leaves everything as it is.
    static UiDialogs::Answer BezpecnaOdpoved(UiDialogs::Buttons tlacidla, bool ano);
    // "Odpoveď: ..." for a question; empty for a plain message.
    static QString RiadokOdpovede(UiDialogs::Buttons tlacidla, UiDialogs::Answer odpoved, bool ano);
    // A line on standard error; CR LF inside becomes a line break.
    static void Hlasenie(const QString &riadok);

    // claRozhranieUlohy
    void ZobrazitPopis(const QString &text) override;
    void ZobrazitPriebeh(int hotovo, int celkom) override;
    bool Prerusit() const override { return m_prerusit; }
    UiDialogs::Answer Sprava(const QString &text, UiDialogs::Buttons buttons, UiDialogs::Icon icon,
                             UiDialogs::Answer predvolena) override;
    void PoziadatPrekreslenie(const QString &, bool) override {}
    void ZobrazitVyzvuCipu(bool zobrazit) override;

private:
    QString riadokPriebehu() const;
    void prekreslit();
    void vymazatRiadok();
    void vypisat(const QString &riadok);
    // The family questions of the chip task; None for another question.
    UiDialogs::Answer odpovedNaRodinu(const QString &text) const;
    bool jeOtazkaOpakovania(const QString &text) const;
    // Waits for Enter on the terminal; false on end of input or abort.
    bool cakatNaEnter();

    Nastavenia m_nastavenia;
    claSpojenie *m_spojenie = nullptr;
    bool m_prerusit = false;
    QString m_popis;
    QString m_zapisanyPopis;
    int m_hotovo = 0;
    int m_celkom = 0;
    int m_opakovania = 0;
    bool m_riadokZobrazeny = false;
    bool m_vyzvaZobrazena = false;
    QElapsedTimer m_cas;
    QElapsedTimer m_vyzvaOd;
    QTimer *m_casovac = nullptr;
    QEventLoop *m_cakanieNaEnter = nullptr;
};
