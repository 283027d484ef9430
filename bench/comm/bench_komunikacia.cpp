// The three device tasks against the simulator pacing its line at 9600
// baud: send 1,000 identifiers, read them back, prepare a chip with 900;
// and 10 identifiers added to a door of 1,000 sent as only the new ones
// (goal: at most 1 s, against the full send's 27 s).
// Each prints its elapsed time beside the wire time of the characters
// exchanged (ten bits each) and their ratio, and the CPU time the program
// used. Goal: every ratio at most 1.10, CPU under 5 % of the elapsed time.
#include "PlatneKody.h"
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "comm/claRozhranieUlohy.h"
#include "comm/claSpojenie.h"
#include "comm/claUlohaNacitatZoznam.h"
#include "comm/claUlohaPoslatZoznam.h"
#include "comm/claUlohaPrenosovyCip.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Answers every question with No (so a failure ends the task) and the
// family question for the chip with "not Sorvel".
class Rozhranie : public claRozhranieUlohy
{
public:
    // Descriptions, progress and redraw requests are dropped, so only Ok messages reach stdout.
    void ZobrazitPopis(const QString &) override {}
    void ZobrazitPriebeh(int, int) override {}
    // Never cancels, so each task runs until it finishes or fails on its own.
    bool Prerusit() const override { return false; }
    UiDialogs::Answer Sprava(const QString &text, UiDialogs::Buttons buttons, UiDialogs::Icon,
                             UiDialogs::Answer) override
    {
        // A plain notice (Ok only) prints just its first CRLF-separated line and is acknowledged.
        if (buttons == UiDialogs::Ok) {
            std::printf("  message: %s\n", qPrintable(text.section(QStringLiteral("\r\n"), 0, 0)));
            return UiDialogs::AnswerOk;
        }
        // The offer to send only the new identifiers is accepted; the fourth measurement counts as
        // failed unless the task takes that path.
        if (claUlohaPoslatZoznam::JeOtazkaLenNovych(text))
            return UiDialogs::AnswerYes;
        // The chip's family question: another family than Sorvel.
        return UiDialogs::AnswerNo;
    }
    void PoziadatPrekreslenie(const QString &, bool) override {}
    void ZobrazitVyzvuCipu(bool) override {}
};

// CPU time of the whole process, all threads included, in seconds; the difference of two calls
// gives what a task used.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the simulator built at TEBO_SIM_PATH, whose first stdout line must be "PTY <path>", the
// pseudo-terminal the port then opens.
struct Sim {
    QProcess proc;
    QString path;
    bool start(const QStringList &args)
    {
        proc.setProgram(QStringLiteral(TEBO_SIM_PATH));
        proc.setArguments(args);
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start();
        // Gives up after 5 s for the start and after 5 s of each wait for output; a first line
        // other than the PTY announcement also fails.
        if (!proc.waitForStarted(5000))
            return false;
        while (!proc.canReadLine())
            if (!proc.waitForReadyRead(5000))
                return false;
        const QString line = QString::fromLocal8Bit(proc.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("PTY ")))
            return false;
        // Drops the four characters "PTY " and keeps the device path.
        path = line.mid(4);
        return true;
    }
    // Asks the simulator to end, kills it if it still runs after 3 s, then waits once more for it
    // to exit.
    ~Sim()
    {
        proc.terminate();
        if (!proc.waitForFinished(3000))
            proc.kill();
        proc.waitForFinished(3000);
    }
};

// pomer is elapsed time over wire time, cas and cpu are seconds; ok stays false when the simulator
// or port fails, which main's exit code reports.
struct Vysledok {
    double pomer = 0;
    double cpu = 0;
    double cas = 0;
    bool ok = false;
};

Vysledok merat(const char *nazov, const QStringList &simArgs,
               const std::function<bool(claSpojenie &)> &uloha)
{
    Vysledok v;
    Sim sim;
    // Early returns leave every figure at zero and ok false.
    if (!sim.start(simArgs)) {
        std::printf("%-28s simulator did not start\n", nazov);
        return v;
    }
    claComm6_9 port;
    port.setPortname(sim.path);
    if (!port.OpenPort()) {
        std::printf("%-28s port did not open\n", nazov);
        return v;
    }
    Rozhranie ui;
    claSpojenie spojenie(port, ui);
    // Only the task is timed; the simulator's start and the port's opening happen before this.
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    v.ok = uloha(spojenie);
    v.cas = double(t.nsecsElapsed()) / 1e9;
    v.cpu = cpuSeconds() - cpu0;
    const qint64 znaky = spojenie.Poslane() + spojenie.Prijate();
    // Ten bits per character at 9600 baud: 1,000 characters take 1,000 × 10 / 9600 ≈ 1.04 s on the
    // wire.
    const double drot = double(znaky) * 10.0 / 9600.0;
    // Without any traffic the ratio stays 0 instead of dividing by zero; e.g. 1.10 s elapsed
    // against 1.04 s of wire gives about 1.058.
    v.pomer = drot > 0 ? v.cas / drot : 0;
    std::printf("%-28s %s  chars %7lld  elapsed %7.2f s  wire %7.2f s  ratio %.3f  cpu %6.2f s (%.2f %%)\n", nazov,
                v.ok ? "ok  " : "FAIL", static_cast<long long>(znaky), v.cas, drot, v.pomer, v.cpu,
                100.0 * v.cpu / v.cas);
    // Flushed so each line appears as soon as its task ends.
    std::fflush(stdout);
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The temporary folder, with a trailing slash, becomes the application folder; the chip task
    // receives it as well.
    AdresarAplikacie = dir.path() + QLatin1Char('/');
    DowCRCInit();

    claZariadenie tisic;
    tisic.setPmHeslo(QStringLiteral("bench"));
    tisic.setCasOtvaraniaSec(5);
    QStringList kody;
    // PlatnyKod(1) to PlatnyKod(1000) fill kody, which also seeds the read simulator, the chip's
    // 900 and the door of the fourth measurement.
    for (int i = 0; i < 1000; ++i) {
        kody << PlatnyKod(quint32(i + 1));
        tisic.Identifikatory().Add(kody.last(), false, 0, {}, {}, {}, {}, {});
    }
    claZariadenie devatsto;
    devatsto.setPmHeslo(QStringLiteral("bench"));
    devatsto.setCasOtvaraniaSec(5);
    for (int i = 0; i < 900; ++i)
        devatsto.Identifikatory().Add(kody[i], false, 0, {}, {}, {}, {}, {});

    std::printf("device tasks at 9600 baud (simulator paced)\n");
    // A capacity of exactly 1,000 holds the whole list.
    const Vysledok a = merat("send 1,000 identifiers", {"door", "--pace", "--capacity", "1000"},
                             [&](claSpojenie &s) { return claUlohaPoslatZoznam(s, tisic).Vykonat(); });
    claZariadenie prazdne;
    // The simulated door already holds the 1,000 codes; they are read into an empty device and
    // counted below.
    const Vysledok b = merat("read 1,000 identifiers", {"door", "--pace", "--codes", kody.join(QLatin1Char(','))},
                             [&](claSpojenie &s) { return claUlohaNacitatZoznam(s, prazdne).Vykonat(); });
    if (prazdne.Identifikatory().Count() != 1000)
        std::printf("  read back %d of 1000\n", prazdne.Identifikatory().Count());
    const Vysledok c = merat("chip with 900 identifiers", {"writer", "--pace"}, [&](claSpojenie &s) {
        return claUlohaPrenosovyCip(s, devatsto, AdresarAplikacie).Vykonat();
    });

    // The door holds the 1,000 of a verified send; 10 were added since.
    claZariadenie pridane;
    pridane.setPmHeslo(QStringLiteral("bench"));
    pridane.setCasOtvaraniaSec(5);
    // The file name ties the journal written below to this database.
    pridane.setFileName(dir.filePath(QStringLiteral("dvere.tebo")));
    // The first 1,000 codes match the door's; the 10 extra ones are PlatnyKod(6000) to
    // PlatnyKod(6009), since i runs from 1000 to 1009.
    for (int i = 0; i < 1010; ++i)
        pridane.Identifikatory().Add(i < 1000 ? kody[i] : PlatnyKod(quint32(5000 + i)), false, 0, {}, {}, {}, {}, {});
    {
        claDennik dennik;
        dennik.setDatabaza(pridane.FileName());
        // A verified send of the 1,000 codes is recorded, so only the last 10 differ from what the
        // door last received.
        dennik.Zapisat(QString::fromLatin1(claDennik::kOdoslanie),
                       {{"result", "verified"}, {"count", 1000}, {"codes", QJsonArray::fromStringList(kody)}});
    }
    bool lenNove = false;
    // Capacity 2,000 leaves room for all 1,010 codes; the door starts with the same 1,000.
    const Vysledok d = merat("send 10 new to 1,000", {"door", "--pace", "--capacity", "2000", "--codes",
                                                      kody.join(QLatin1Char(','))},
                             [&](claSpojenie &s) {
                                 claUlohaPoslatZoznam uloha(s, pridane);
                                 const bool ok = uloha.Vykonat();
                                 // Read after Vykonat, since the task decides during its run
                                 // whether to send only the new codes.
                                 lenNove = uloha.LenNove();
                                 return ok && lenNove;
                             });
    std::printf("  only new: %s, %.2f s against %.2f s for the full send of 1,000 (goal at most 1 s)\n",
                lenNove ? "yes" : "NO", d.cas, a.cas);

    // A device that never answers: five attempts of 1.5 s spent waiting.
    claZariadenie jeden;
    jeden.setPmHeslo(QStringLiteral("bench"));
    jeden.Identifikatory().Add(kody[0], false, 0, {}, {}, {}, {}, {});
    {
        Sim sim;
        claComm6_9 port;
        // The comma operator sets the path first and lets OpenPort's result decide; neither runs
        // if the simulator failed.
        if (sim.start({"door", "--silent", "1000"}) && (port.setPortname(sim.path), port.OpenPort())) {
            Rozhranie ui;
            claSpojenie s(port, ui);
            const double cpu0 = cpuSeconds();
            QElapsedTimer t;
            t.start();
            // The outcome is ignored: only the waiting time and CPU use are printed, and this case
            // never affects the exit code.
            claUlohaPoslatZoznam(s, jeden).Vykonat();
            const double cas = double(t.nsecsElapsed()) / 1e9;
            std::printf("%-28s       waited %7.2f s  cpu %6.3f s (%.2f %%)\n", "silent device", cas,
                        cpuSeconds() - cpu0, 100.0 * (cpuSeconds() - cpu0) / cas);
        }
    }

    // The worst ratio and the CPU share cover only the first three tasks; the only-new send is
    // judged by its own line.
    const double najhorsi = std::max({a.pomer, b.pomer, c.pomer});
    const double cpu = 100.0 * (a.cpu + b.cpu + c.cpu) / std::max(1e-9, a.cas + b.cas + c.cas);
    std::printf("worst ratio %.3f, cpu %.2f %%\n", najhorsi, cpu);
    // Exit code 1 if any of the four tasks failed; the ratio and CPU goals are printed but not
    // enforced.
    return a.ok && b.ok && c.ok && d.ok ? 0 : 1;
}
