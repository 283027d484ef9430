// LoadFile and SaveToFile against a plain pugixml parse and serialisation of
// the same file (with fsync, as the save does), for three database sizes,
// and the peak memory of a process that loads the file. What a load builds
// (our database, pugixml's document) is freed outside the timed part:
// freeing belongs to whoever replaces it.
// LoadFile builds records on up to four cores; "taskset -c 0" gives the
// figures of a single core.
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "platform/UiDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {

struct FdWriter : pugi::xml_writer {
    int fd;
    explicit FdWriter(int f) : fd(f) {}
    void write(const void *data, size_t size) override
    {
        if (::write(fd, data, size) != ssize_t(size))
            std::perror("write");
    }
};

template <typename F>
double bestOf(int runs, F f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Peak resident memory in MB of this program started afresh with the
// arguments "--load FILE" (an empty FILE loads nothing); -1 on failure. The
// child reports its own high-water mark, which a fresh image starts anew.
double peakMemoryMb(const QString &file)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    bool ok = false;
    const double kb = p.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? kb / 1024.0 : -1;
}

// VmHWM of /proc/self/status in kB.
long highWaterKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Owners as a house has them: many surnames, few first names.
const QString kMena[8] = {QStringLiteral("Ľubomír"), QStringLiteral("Mária"), QStringLiteral("Ján"),
                          QStringLiteral("Zuzana"), QStringLiteral("Peter"), QStringLiteral("Eva"),
                          QStringLiteral("Štefan"), QStringLiteral("Anna")};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    PripravitAplikaciu(dir.path());
    if (argc == 3 && qstrcmp(argv[1], "--load") == 0) {
        claZariadenie z;
        if (argv[2][0])
            z.LoadFile(QFile::decodeName(argv[2]));
        std::printf("%ld\n", highWaterKb());
        return 0;
    }
    // "--repeat FILE N": loads FILE N times and frees each, for a profiler.
    if (argc == 4 && qstrcmp(argv[1], "--repeat") == 0) {
        for (int i = 0, n = std::atoi(argv[3]); i < n; ++i) {
            claZariadenie z;
            z.LoadFile(QFile::decodeName(argv[2]));
        }
        return 0;
    }
    UiDialogs::setMessageHandler([](const UiDialogs::MessageRequest &r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return UiDialogs::AnswerOk;
    });

    std::printf("%-8s %12s %12s %7s %12s %12s %7s %14s %14s\n", "ids", "LoadFile ms", "pugixml ms", "ratio",
                "SaveToFile ms", "pugixml ms", "ratio", "load peak MB", "empty peak MB");
    // Sizes to run may be named on the command line (one at a time under a
    // profiler); by default all three.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    double worst = 0;
    for (int n : sizes) {
        const QString file = dir.filePath(QStringLiteral("bench%1.qz.xml").arg(n));
        claZariadenie z;
        z.setFileName(file);
        z.setPmHeslo(QStringLiteral("heslo"));
        for (int i = 0; i < n; ++i)
            z.Identifikatory().Add(QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')), i % 17 == 0, i % 3,
                                   QString::number(i % 90), QString::number(i % 12),
                                   i % 5 ? QString() : QStringLiteral("prvý riadok\r\ndruhý riadok"),
                                   kMena[i % 8], QStringLiteral("Kováčová-Novák %1").arg(i % 2000));
        // Best of enough runs that a busy moment of the machine does not
        // decide a size's figure. Loaded databases stay alive until the size
        // is done (each load gets new memory, as beside the database it
        // replaces), so the largest size gets fewer.
        const int runs = n >= 100000 ? 5 : n >= 10000 ? 15 : 31;

        const double save = bestOf(runs, [&] {
            QString chyba;
            if (!z.SaveToFile(file, &chyba))
                std::fprintf(stderr, "save: %s\n", qPrintable(chyba));
        });
        const QByteArray path = QFile::encodeName(file);
        const QByteArray plainPath = path + ".plain";
        pugi::xml_document parsed;
        parsed.load_file(path.constData());
        const double plainSave = bestOf(runs, [&] {
            const int fd = ::open(plainPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            FdWriter w(fd);
            parsed.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
            ::fsync(fd);
            ::close(fd);
        });
        std::vector<std::unique_ptr<claZariadenie>> loaded;
        const double load = bestOf(runs, [&] {
            loaded.push_back(std::make_unique<claZariadenie>());
            loaded.back()->LoadFile(file);
        });
        if (loaded.back()->Identifikatory().Count() != n)
            std::fprintf(stderr, "load of %d identifiers gave %d\n", n, loaded.back()->Identifikatory().Count());
        loaded.clear();
        // The plain documents are kept and freed as the databases are: each
        // side's result lives in new memory, and neither side's freeing is
        // timed.
        std::vector<std::unique_ptr<pugi::xml_document>> plainDocs;
        const double plainLoad = bestOf(runs, [&] {
            plainDocs.push_back(std::make_unique<pugi::xml_document>());
            plainDocs.back()->load_file(path.constData());
        });
        plainDocs.clear();
        const double peak = peakMemoryMb(file);
        const double emptyPeak = peakMemoryMb(QString());
        std::printf("%-8d %12.2f %12.2f %7.2f %12.2f %12.2f %7.2f %14.1f %14.1f\n", n, load, plainLoad,
                    load / plainLoad, save, plainSave, save / plainSave, peak, emptyPeak);
        worst = std::max({worst, load / plainLoad, save / plainSave});
    }
    std::printf("worst ratio %.2f\n", worst);
    return 0;
}
