// The search in files over 10,000 database files of 100 identifiers each
// (100 folders of 100 files), beside grep -rlF of the same code over the
// same tree, both with a warm cache: a code in no file, in one file and in
// 100 files. Goal: at most twice grep's time. The tree is made in the
// system's temporary folder and removed afterwards.
#include "app/modMain.h"
#include "platform/UiDialogs.h"
#include "model/claHladanieVSuboroch.h"

#include "PlatneKody.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The tree has 100 folders of 100 files, each file holding 100 identifiers: 10,000 files and one
// million codes in all.
constexpr int kAdresare = 100;
constexpr int kSuboryVAdresari = 100;
constexpr int kIdentifikatory = 100;

const char *const kPriezviska[] = {"Novák", "Kováčová", "Horváth", "Varga", "Tóthová", "Nagy", "Baláž",
                                   "Szabóová", "Molnár", "Čierny", "Dobrý", "Ďurica", "Šimková", "Žitňan"};
const char *const kMena[] = {"Ján", "Mária", "Peter", "Jozef", "Eva", "Martin", "Michal", "Zuzana", "Tomáš"};

// Codes unique over the whole tree: file f, identifier i.
std::uint64_t cislo(int f, int i)
{
    // Each code is built from its file and its slot, f * 1000 + i + 1. Because i stays below 100,
    // no two files share a code; file 5555, slot 7 gives 5555008. The largest is 9999 * 1000 + 99
    // + 1 = 9,999,100.
    return std::uint64_t(f) * 1000 + std::uint64_t(i) + 1;
}

// The codes in navyse fill the first identifier slots and generated codes fill the rest. With at
// most 100 extra codes, every file keeps exactly kIdentifikatory identifiers.
QByteArray subor(int f, const QStringList &navyse)
{
    QByteArray x = "<Root><PmHeslo>Abc123xyz0</PmHeslo><Poznamky>Bytový dom č. " + QByteArray::number(f)
                   + "</Poznamky><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>";
    auto id = [&](const QString &kod, int i) {
        // The moduli 14 and 9 are the sizes of the surname and first-name tables, so every index
        // stays inside its array.
        x += "<Id><Kod>" + kod.toLatin1() + "</Kod><Priezvisko>" + kPriezviska[i % 14] + "</Priezvisko><Pc>"
             + QByteArray::number(i % 3 + 1) + "</Pc><Meno>" + kMena[i % 9] + "</Meno><Poschodie>"
             + QByteArray::number(i % 8) + "</Poschodie><CisloBK>" + QByteArray::number(i + 1) + "</CisloBK>";
        // Every tenth identifier also gets a note with CR LF and non-ASCII text, so the search
        // also runs over multi-line, accented content.
        if (i % 10 == 0)
            x += "<Poznamky>Kľúč vydaný správcom\r\nOveriť do konca roka</Poznamky>";
        x += "</Id>";
    };
    int i = 0;
    for (const QString &k : navyse)
        id(k, i++);
    for (; i < kIdentifikatory; ++i)
        id(PlatnyKod(cislo(f, i)), i);
    return x + "</Identifikatory></Root>";
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // This takes the upper median; for the five timed runs it is the third value after sorting.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir appDir;
    PripravitAplikaciu(appDir.path());
    int spravy = 0;
    // Any message the search raises is printed and counted. A non-zero count makes the run fail at
    // the end, even when every hit count matched.
    UiDialogs::setMessageHandler([&](const UiDialogs::MessageRequest &r) {
        ++spravy;
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return UiDialogs::AnswerOk;
    });

    // QTemporaryDir deletes the whole tree when tmp goes out of scope, including on the early
    // error returns.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tebo-bench-hladanie-XXXXXX"));
    if (!tmp.isValid())
        return 1;
    const QString root = tmp.path() + QStringLiteral("/databazy");
    // The planted codes come from numbers above 9,999,100, the largest generated one, so they can
    // match only in the files they were planted in.
    const QString vJednom = PlatnyKod(900000001);
    const QString vSto = PlatnyKod(900000002);
    const QString nikde = PlatnyKod(900000003);
    qint64 bajty = 0;
    for (int d = 0; d < kAdresare; ++d) {
        // Folder d splits into two levels by its decimal digits; d = 37 gives objekt3/rok7.
        const QString adr = root + QStringLiteral("/objekt%1/rok%2").arg(d / 10).arg(d % 10);
        QDir().mkpath(adr);
        for (int s = 0; s < kSuboryVAdresari; ++s) {
            const int f = d * kSuboryVAdresari + s;
            QStringList navyse;
            // Only file 5555 gets the single-file code. Since f = d * 100 + s, f % 100 == 42 picks
            // slot 42 in each of the 100 folders: files 42, 142, …, 9942.
            if (f == 5555)
                navyse << vJednom;
            if (f % 100 == 42)
                navyse << vSto;
            QFile file(adr + QStringLiteral("/dom%1.qz.xml").arg(f));
            const QByteArray obsah = subor(f, navyse);
            if (!file.open(QIODevice::WriteOnly) || file.write(obsah) != obsah.size())
                return 1;
            bajty += obsah.size();
        }
    }
    std::printf("Search in files: %d files of %d identifiers, %.1f MB, warm cache, median of 5 runs\n",
                kAdresare * kSuboryVAdresari, kIdentifikatory, bajty / 1e6);
    std::printf("%-16s %6s %12s %12s %8s\n", "code", "hits", "search [ms]", "grep [ms]", "ratio");

    double najhorsi = 0;
    struct Pripad {
        const char *meno;
        QString kod;
        int ocakavane;
    };
    for (const Pripad &p : {Pripad{"in no file", nikde, 0}, Pripad{"in one file", vJednom, 1},
                            Pripad{"in 100 files", vSto, 100}}) {
        std::vector<double> nase, grep;
        int najdene = -1, grepNajdene = -1;
        // The first round of each only warms the cache.
        for (int beh = 0; beh < 6; ++beh) {
            QElapsedTimer t;
            t.start();
            claHladanieVSuboroch h(p.kod);
            // The timing covers constructing the searcher as well as the search itself.
            h.PrehladatZoznam(QStringLiteral("+") + root, AdresarAplikacie);
            const double ms = t.nsecsElapsed() / 1e6;
            najdene = int(h.Nalezy().size());

            QProcess g;
            t.start();
            // grep's -r recurses, -l prints each matching file once and -F takes the code as a
            // fixed string. The number of output lines is therefore the number of files found.
            g.start(QStringLiteral("grep"), {QStringLiteral("-rlF"), p.kod, root});
            g.waitForFinished(-1);
            const double gms = t.nsecsElapsed() / 1e6;
            grepNajdene = int(g.readAllStandardOutput().count('\n'));
            // Round 0 is discarded, so five timings remain for each median.
            if (beh > 0) {
                nase.push_back(ms);
                grep.push_back(gms);
            }
        }
        // Both tools must find the expected number of files before any timing is reported; a
        // mismatch ends the run with exit status 1.
        if (najdene != p.ocakavane || grepNajdene != p.ocakavane) {
            std::fprintf(stderr, "%s: found %d, grep %d, expected %d\n", p.meno, najdene, grepNajdene, p.ocakavane);
            return 1;
        }
        // The ratio is printed and kept as the worst so far. The exit status depends only on the
        // hit counts and the message count, not on the ratio.
        const double pomer = median(nase) / median(grep);
        najhorsi = std::max(najhorsi, pomer);
        std::printf("%-16s %6d %12.1f %12.1f %8.2f\n", p.meno, najdene, median(nase), median(grep), pomer);
    }
    if (spravy != 0)
        return 1;
    std::printf("worst ratio %.2f\n", najhorsi);
    return 0;
}
