// A database of millions of repeated identifiers: the default file is
// 2,000,000 empty <Id/> elements (10 MB), whose every element after the
// first repeats the first one's (empty) code. Each way of loading it runs in
// a fresh process, timed from start to end, with its peak resident memory:
//   load    the loader alone (claZariadenie::LoadFile, its message answered)
//   window  the main window opening the file, with Qt's real message box,
//           closed as soon as it is shown, and the list drawn
//   check   tebo-cli check FILE
// Goal: each within 5 s and 400 MB. "bench_duplicity N" uses N elements.
#include "app/modMain.h"
#include "app/timPrekresliIdentifikatory.h"
#include "model/claZariadenie.h"
#include "platform/UiDialogs.h"
#include "ui/UiDialogsQt.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

namespace {

struct Meranie {
    double sekundy = -1;
    double peakMb = -1;
    int kod = -1;
};

double teraz()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the program to its end with its output thrown away; wall time and
// the peak resident memory the kernel recorded for that one child.
Meranie spustit(const std::vector<QByteArray> &argumenty)
{
    std::vector<char *> argv;
    for (const QByteArray &a : argumenty)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t akcie;
    posix_spawn_file_actions_init(&akcie);
    posix_spawn_file_actions_addopen(&akcie, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&akcie, 2, "/dev/null", O_WRONLY, 0);
    Meranie m;
    const double zaciatok = teraz();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &akcie, nullptr, argv.data(), environ) == 0) {
        int stav = 0;
        rusage ru{};
        if (wait4(pid, &stav, 0, &ru) == pid) {
            m.sekundy = teraz() - zaciatok;
            m.peakMb = double(ru.ru_maxrss) / 1024.0;
            m.kod = WIFEXITED(stav) ? WEXITSTATUS(stav) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&akcie);
    return m;
}

QByteArray subor(qint64 prvkov)
{
    QByteArray xml = "<Root><PmHeslo/><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>";
    xml.reserve(xml.size() + prvkov * 5 + 64);
    for (qint64 i = 0; i < prvkov; ++i)
        xml += "<Id/>";
    xml += "</Identifikatory></Root>";
    return xml;
}

int nacitat(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    PripravitAplikaciu(dir.path());
    qsizetype dlzka = 0;
    UiDialogs::setMessageHandler([&dlzka](const UiDialogs::MessageRequest &r) {
        dlzka += r.text.size();
        return UiDialogs::AnswerOk;
    });
    claZariadenie z;
    const bool ok = z.LoadFile(QFile::decodeName(argv[2]));
    std::printf("%d identifiers, %lld duplicates, message %lld characters\n", z.Identifikatory().Count(),
                qint64(z.Duplicity().pocet), qint64(dlzka));
    return ok ? 0 : 1;
}

int okno(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    PripravitAplikaciu(dir.path());
    UiDialogsQt::install();
    // The operator's OK on the loader's message box, as soon as it is up.
    QTimer ok;
    QObject::connect(&ok, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    ok.start(1);
    frmMain w;
    w.Zobrazit(QFile::decodeName(argv[2]));
    while (w.timPrekreslenie()->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    w.repaint();
    const bool nacitane = Zariadenie->FileName() == QFile::decodeName(argv[2]);
    Zariadenie->setZmenyBoli(false);
    return nacitane ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return nacitat(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0)
        return okno(argc, argv);

    const qint64 prvkov = argc > 1 ? std::atoll(argv[1]) : 2000000;
    QTemporaryDir dir;
    const QString cesta = dir.filePath(QStringLiteral("duplicity.qz.xml"));
    {
        QFile f(cesta);
        const QByteArray xml = subor(prvkov);
        if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(cesta));
            return 1;
        }
    }
    const QByteArray program = "/proc/self/exe";
    const QByteArray p = QFile::encodeName(cesta);
    std::printf("%lld empty <Id/> elements, file of %lld bytes; goal: within 5 s and 400 MB each\n", prvkov,
                qint64(QFile(cesta).size()));
    std::printf("%-8s %10s %12s %6s\n", "case", "time s", "peak MB", "exit");
    const struct {
        const char *meno;
        std::vector<QByteArray> argumenty;
    } pripady[] = {
        {"load", {program, "--load", p}},
        {"window", {program, "--window", p}},
        {"check", {TEBO_CLI_PATH, "--appdir", QFile::encodeName(dir.path()), "check", p}},
    };
    for (const auto &c : pripady) {
        const Meranie m = spustit(c.argumenty);
        std::printf("%-8s %10.2f %12.1f %6d\n", c.meno, m.sekundy, m.peakMb, m.kod);
    }
    return 0;
}
