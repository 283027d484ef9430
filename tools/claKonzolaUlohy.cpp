/*
 * Carries a device task's messages, questions and progress to standard error when no window runs.
 * On a terminal, progress text is redrawn as a single line, and a one-second timer keeps its
 * elapsed time moving. Without a terminal, each new description is logged once. Sprava and vypisat
 * clear that line before writing and redraw it after. Questions are answered from the settings
 * instead of by a person. The flag m_prerusit, set by PrerusitUlohu, is what the task polls
 * through Prerusit; it also wakes the connection's wait and ends a pending wait for Enter, and
 * Ukoncit stops the timer and clears the line at the end.
 */
#include "tools/claKonzolaUlohy.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claSpojenie.h"
#include "comm/claUlohaPoslatZoznam.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {


void zapisat(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

// Minutes are unpadded below an hour and hours unpadded above: 125 000 ms is 125 s and gives
// "2:05"; 3 725 000 ms is 3725 s and gives "1:02:05".
QString cas(qint64 ms)
{
    const qint64 s = ms / 1000;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Asks the terminal behind standard error for its columns; when the call fails (not a terminal) or
// reports 10 or fewer, 80 is used so the width sums in prekreslit keep some room.
int sirkaTerminalu()
{
    winsize w{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 10)
        return w.ws_col;
    return 80;
}

} // namespace

claKonzolaUlohy::claKonzolaUlohy(const Nastavenia &nastavenia) : m_nastavenia(nastavenia)
{
    m_cas.start();
    if (m_nastavenia.terminalVystup) {
        // The elapsed time goes on while a command waits for its reply.
        m_casovac = new QTimer(this);
        m_casovac->setInterval(1000);
        connect(m_casovac, &QTimer::timeout, this, [this] { prekreslit(); });
        m_casovac->start();
    }
}

claKonzolaUlohy::~claKonzolaUlohy()
{
    Ukoncit();
}

// Only sets flags and wakes waits, so a second call (another Ctrl+C) changes nothing further.
// Quitting the Enter loop makes its exec return at once; cakatNaEnter then sees m_prerusit and
// reports false.
void claKonzolaUlohy::PrerusitUlohu()
{
    m_prerusit = true;
    if (m_spojenie)
        m_spojenie->Zobudit();
    if (m_cakanieNaEnter)
        m_cakanieNaEnter->quit();
}

// Also run by the destructor: the second call writes nothing, since vymazatRiadok returns once the
// line is gone. The timer stops first so a tick cannot redraw the line just cleared.
void claKonzolaUlohy::Ukoncit()
{
    if (m_casovac)
        m_casovac->stop();
    vymazatRiadok();
}

UiDialogs::Answer claKonzolaUlohy::BezpecnaOdpoved(UiDialogs::Buttons tlacidla, bool ano)
{
    if (ano) {
        switch (tlacidla) {
        case UiDialogs::OkCancel: return UiDialogs::AnswerOk;
        case UiDialogs::YesNo:
        case UiDialogs::YesNoCancel: return UiDialogs::AnswerYes;
        // Stop rather than repeat or skip, whatever --yes says.
        case UiDialogs::Ok:
        case UiDialogs::AbortRetryIgnore:
        case UiDialogs::RetryCancel: break;
        }
    }
    return UiDialogs::safeAnswer(tlacidla);
}

// For example YesNo answered No without --yes gives the localized "Odpoveď: Nie" plus the hint
// that --yes answers positively. The hint is left off for the abort/retry button sets, which
// BezpecnaOdpoved never answers positively, and an answer of None leaves the name empty.
QString claKonzolaUlohy::RiadokOdpovede(UiDialogs::Buttons tlacidla, UiDialogs::Answer odpoved, bool ano)
{
    if (tlacidla == UiDialogs::Ok)
        return QString();
    QString nazov;
    switch (odpoved) {
    case UiDialogs::AnswerOk: nazov = QStringLiteral("OK"); break;
    case UiDialogs::AnswerCancel: nazov = LokalizujText(QStringLiteral("Zrušiť")); break;
    case UiDialogs::AnswerAbort: nazov = LokalizujText(QStringLiteral("Prerušiť")); break;
    case UiDialogs::AnswerRetry: nazov = LokalizujText(QStringLiteral("Opakovať")); break;
    case UiDialogs::AnswerIgnore: nazov = LokalizujText(QStringLiteral("Ignorovať")); break;
    case UiDialogs::AnswerYes: nazov = LokalizujText(QStringLiteral("Áno")); break;
    case UiDialogs::AnswerNo: nazov = LokalizujText(QStringLiteral("Nie")); break;
    case UiDialogs::None: break;
    }
    QString t = LokalizujText(QStringLiteral("Odpoveď:")) + QLatin1Char(' ') + nazov;
    if (!ano && tlacidla != UiDialogs::AbortRetryIgnore && tlacidla != UiDialogs::RetryCancel)
        t += QStringLiteral(" (") + LokalizujText(QStringLiteral("--yes odpovie kladne")) + QLatin1Char(')');
    return t;
}

void claKonzolaUlohy::Hlasenie(const QString &riadok)
{
    QString t = riadok;
    t.replace(kCrLf, QStringLiteral("\n"));
    zapisat(t + QLatin1Char('\n'));
}

// ------------------------------------------------------------------ progress

QString claKonzolaUlohy::riadokPriebehu() const
{
    QString t = m_popis;
    if (m_celkom > 0)
        t += QStringLiteral(" [%1/%2]").arg(m_hotovo).arg(m_celkom);
    return t;
}

void claKonzolaUlohy::prekreslit()
{
    if (!m_nastavenia.terminalVystup || m_popis.isEmpty())
        return;
    const QString koniec = QStringLiteral("  ") + cas(m_cas.elapsed());
    QString t = riadokPriebehu();
    // One line that never wraps, or the next redraw would leave a trail.
    const int miesto = sirkaTerminalu() - 1 - int(koniec.size());
    // With 80 columns and koniec "  1:02:05" (9 characters), miesto is 80 - 1 - 9 = 70, so a
    // 75-character text becomes its first 69 characters and an ellipsis; qMax keeps the cut at 0
    // when the terminal is very narrow.
    if (t.size() > miesto)
        t = t.left(qMax(0, miesto - 1)) + QChar(0x2026);
    // The carriage return rewrites from column 0, and ESC [K erases whatever a longer earlier line
    // left to the right.
    zapisat(QStringLiteral("\r") + t + koniec + QStringLiteral("\x1b[K"));
    m_riadokZobrazeny = true;
}

void claKonzolaUlohy::vymazatRiadok()
{
    if (!m_riadokZobrazeny)
        return;
    zapisat(QStringLiteral("\r\x1b[K"));
    m_riadokZobrazeny = false;
}

// Clear, write, redraw: without the clear the message would be appended to the progress text on
// the same terminal line.
void claKonzolaUlohy::vypisat(const QString &riadok)
{
    vymazatRiadok();
    Hlasenie(riadok);
    prekreslit();
}

void claKonzolaUlohy::ZobrazitPopis(const QString &text)
{
    // Line breaks become spaces to keep the progress on one line. Without a terminal only a
    // changed description is logged, prefixed by the elapsed time; counts from ZobrazitPriebeh
    // alone never produce a log line, because prekreslit returns there.
    m_popis = text;
    m_popis.replace(kCrLf, QStringLiteral(" "));
    if (m_nastavenia.terminalVystup) {
        prekreslit();
    } else if (m_popis != m_zapisanyPopis) {
        m_zapisanyPopis = m_popis;
        Hlasenie(cas(m_cas.elapsed()) + QLatin1Char(' ') + riadokPriebehu());
    }
}

void claKonzolaUlohy::ZobrazitPriebeh(int hotovo, int celkom)
{
    m_hotovo = hotovo;
    m_celkom = celkom;
    prekreslit();
}

// ------------------------------------------------------------------ questions

bool claKonzolaUlohy::jeOtazkaOpakovania(const QString &text) const
{
    return text == LokalizujText(QStringLiteral("Neprijatá odpoveď. Skúsiť znova?"))
           || text.startsWith(LokalizujText(QStringLiteral(
               "Nekorektný počet načítaných identifikátorov. Skúsiť znova? (Voľba 'Nie' znamená vloženie aktuálne "
               "načítaných identifikátorov do zoznamu)")))
           || text.startsWith(LokalizujText(QStringLiteral(
               "Nekorektný počet načítaných identifikátorov. Skúsiť znova? (Voľba 'Nie' znamená porovnanie aktuálne "
               "načítaných identifikátorov)")));
}

UiDialogs::Answer claKonzolaUlohy::odpovedNaRodinu(const QString &text) const
{
    const bool sorvel = m_nastavenia.rodina == Nastavenia::Sorvel;
    const bool zvolena = m_nastavenia.rodina != Nastavenia::Nezvolena;
    const auto ano = [&](bool a) {
        return !zvolena ? UiDialogs::AnswerCancel : a ? UiDialogs::AnswerYes : UiDialogs::AnswerNo;
    };
    if (text == LokalizujText(QStringLiteral("Zariadenie ktoré si želáte konfigurovať je 'Sorvel'?")))
        return ano(sorvel);
    return UiDialogs::None;
}

UiDialogs::Answer claKonzolaUlohy::Sprava(const QString &text, UiDialogs::Buttons buttons, UiDialogs::Icon,
                                          UiDialogs::Answer)
{
    // The answer is chosen before anything is written; the question and answer lines then take the
    // progress line's place, and the progress line is redrawn last. The icon and the default
    // answer are not used.
    UiDialogs::Answer a = UiDialogs::None;
    QString poznamka;
    if (buttons == UiDialogs::Ok) {
        a = UiDialogs::AnswerOk;
    } else if (jeOtazkaOpakovania(text)) {
        // Cancel stops the task without taking anything half-read.
        if (m_nastavenia.ano && m_opakovania < m_nastavenia.opakovania) {
            // m_opakovania counts over the whole life of this object and is never reset: with
            // --retries 3 the first three retry questions get Yes and the fourth gets Cancel with
            // the note; --retries 0 cancels at the first.
            ++m_opakovania;
            a = UiDialogs::AnswerYes;
        } else {
            a = UiDialogs::AnswerCancel;
            if (m_nastavenia.ano)
                poznamka = LokalizujText(QStringLiteral("opakovaní už bolo ~!1, pozri --retries"), {m_opakovania});
        }
    } else if (claUlohaPoslatZoznam::JeOtazkaLenNovych(text)) {
        // --only-new answers Yes and --full answers No; with neither, the answer follows --yes.
        const bool lenNove = m_nastavenia.odoslanie == Nastavenia::LenNove
                             || (m_nastavenia.odoslanie == Nastavenia::Automaticky && m_nastavenia.ano);
        a = lenNove ? UiDialogs::AnswerYes : UiDialogs::AnswerNo;
        if (m_nastavenia.odoslanie == Nastavenia::Automaticky && !m_nastavenia.ano)
            poznamka = LokalizujText(QStringLiteral("--only-new pošle len nové"));
    } else if ((a = odpovedNaRodinu(text)) != UiDialogs::None) {
        if (a == UiDialogs::AnswerCancel)
            poznamka = LokalizujText(QStringLiteral("Zvoľte zariadenie: --family sorvel alebo --family other."));
    } else {
        a = BezpecnaOdpoved(buttons, m_nastavenia.ano);
    }
    vymazatRiadok();
    Hlasenie(text);
    if (buttons != UiDialogs::Ok) {
        // --yes has no say in the family; --family has.
        const bool rodina = odpovedNaRodinu(text) != UiDialogs::None || claUlohaPoslatZoznam::JeOtazkaLenNovych(text);
        const QString odpoved = RiadokOdpovede(buttons, a, m_nastavenia.ano || rodina);
        Hlasenie(poznamka.isEmpty() ? odpoved : odpoved + QStringLiteral(" (") + poznamka + QLatin1Char(')'));
    }
    prekreslit();
    return a;
}

// ------------------------------------------------------------------ chip prompt

bool claKonzolaUlohy::cakatNaEnter()
{
    // A nested event loop waits for standard input to become readable. Each wake reads what is
    // there, up to 256 bytes: EINTR or EAGAIN waits for the next wake, end of input or another
    // read error ends the loop, and any CR or LF ends it with Enter seen. Other typed bytes are
    // dropped.
    QEventLoop slucka;
    bool enter = false;
    QSocketNotifier vstup(STDIN_FILENO, QSocketNotifier::Read);
    connect(&vstup, &QSocketNotifier::activated, &slucka, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0) {
            slucka.quit(); // end of input
            return;
        }
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] == '\n' || buf[i] == '\r')
                enter = true;
        if (enter)
            slucka.quit();
    });
    // Published only for the time of exec so PrerusitUlohu can quit this loop, and cleared before
    // the loop object goes away. An abort already requested skips the wait entirely.
    m_cakanieNaEnter = &slucka;
    if (!m_prerusit)
        slucka.exec();
    m_cakanieNaEnter = nullptr;
    return enter && !m_prerusit;
}

void claKonzolaUlohy::ZobrazitVyzvuCipu(bool zobrazit)
{
    const bool uzZobrazena = m_vyzvaZobrazena;
    m_vyzvaZobrazena = zobrazit;
    if (!zobrazit || m_prerusit)
        return;
    const QString vyzva = LokalizujText(QStringLiteral("Priložte prenosový čip k dotykovej ploche!!!"));
    if (m_nastavenia.terminalVstup) {
        // Asked again at every refusal of the writer, so a chip that is
        // still missing is told.
        // No progress redraw while the person types.
        if (m_casovac)
            m_casovac->stop();
        vymazatRiadok();
        Hlasenie(vyzva + QLatin1Char(' ') + LokalizujText(QStringLiteral("Potom stlačte Enter (Ctrl+C preruší).")));
        if (!cakatNaEnter())
            PrerusitUlohu();
        if (m_casovac)
            m_casovac->start();
        prekreslit();
        return;
    }
    if (!m_nastavenia.ano) {
        vypisat(vyzva);
        vypisat(LokalizujText(QStringLiteral("Bez terminálu sa pokračuje len s --yes.")));
        PrerusitUlohu();
        return;
    }
    // Without a terminal but with --yes, the first call shows the prompt and starts m_vyzvaOd;
    // each later call while the prompt stays shown checks the limit. For example, with 60 s the
    // task aborts at the first call after 60 000 ms, and a hide followed by a new show starts the
    // clock again.
    if (!uzZobrazena) {
        vypisat(vyzva);
        m_vyzvaOd.start();
    } else if (m_vyzvaOd.isValid() && m_vyzvaOd.elapsed() > qint64(m_nastavenia.cakanieNaCipSek) * 1000) {
        vypisat(LokalizujText(QStringLiteral("Čip nebol priložený do ~!1 s (--chip-wait)."),
                              {m_nastavenia.cakanieNaCipSek}));
        PrerusitUlohu();
    }
}
