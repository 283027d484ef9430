// Saves a database of many identifiers over and over in a child process and
// kills the child with SIGKILL at random moments. After every kill the file
// must load and hold one whole content, and once the next save has succeeded
// no file but the database, its backup and the save's lock file may be left
// in the folder.
//
//   tebo-save-stress KILLS [IDENTIFIERS] [FOLDER]
//
// Prints one line per failure and a summary; exits 0 when every kill passed.
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "platform/UiDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

QString ownerOf(unsigned round)
{
    return (round % 2) ? QStringLiteral("A") : QStringLiteral("B");
}

// The child: saves alternately with owner B and A. After the first save it
// reports its duration and waits for "go" on standard input, so the parent
// can look at the folder while no save is running.
int saveLoop(const QString &file, int count)
{
    for (unsigned round = 0;; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QString owner = ownerOf(round);
        claZariadenie z;
        z.setFileName(file);
        z.setPmHeslo(owner);
        for (int i = 0; i < count; ++i)
            z.Identifikatory().Add(QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')), false, i, {}, {}, {}, {},
                                   owner);
        QString chyba;
        if (!z.SaveToFile(file, &chyba)) {
            std::fprintf(stderr, "%s\n", chyba.toLocal8Bit().constData());
            return 1;
        }
        if (round == 0) {
            std::printf("saved %lld\n", static_cast<long long>(timer.elapsed()));
            std::fflush(stdout);
            std::string go;
            if (!std::getline(std::cin, go))
                return 0;
        }
    }
}

// Files of the folder other than the database and its backup.
QStringList leftovers(const QString &folder, const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    QStringList extra;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The save's lock file stays by design.
    const QString zamok = QFileInfo(claZariadenie::ZamokUlozenia(file)).fileName();
    for (const QString &e : entries)
        if (e != name && e != name + QStringLiteral(".bak") && e != zamok)
            extra << e;
    return extra;
}

// Loads the file; empty when it holds one whole content of count identifiers.
QString checkWhole(const QString &file, int count, QString *owner)
{
    QStringList messages;
    UiDialogs::setMessageHandler([&messages](const UiDialogs::MessageRequest &r) {
        messages << r.text;
        return UiDialogs::AnswerOk;
    });
    claZariadenie z;
    const bool loaded = z.LoadFile(file);
    UiDialogs::setMessageHandler({});
    if (!loaded || !messages.isEmpty())
        return QStringLiteral("does not load: ") + messages.join(QLatin1Char(' '));
    *owner = z.PmHeslo();
    if (*owner != ownerOf(0) && *owner != ownerOf(1))
        return QStringLiteral("holds an unknown password '%1'").arg(*owner);
    if (z.Identifikatory().Count() != count)
        return QStringLiteral("holds %1 identifiers instead of %2").arg(z.Identifikatory().Count()).arg(count);
    for (const auto &id : z.Identifikatory())
        if (id->Priezvisko() != *owner)
            return QStringLiteral("mixes two contents");
    return QString();
}

int stress(int kills, int count, const QString &appDir, const QString &folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("stress.qz.xml"));
    QRandomGenerator random(QRandomGenerator::global()->generate());
    int failures = 0, first = 0, later = 0;
    auto fail = [&failures](int round, const QString &what) {
        ++failures;
        std::printf("kill %d: %s\n", round + 1, what.toLocal8Bit().constData());
        std::fflush(stdout);
    };
    for (int round = 0; round < kills; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), appDir, file, QString::number(count)});
        QByteArray out;
        while (!out.contains('\n') && child.waitForReadyRead(120000))
            out += child.readAllStandardOutput();
        if (!out.startsWith("saved ")) {
            child.kill();
            child.waitForFinished(-1);
            fail(round, QStringLiteral("the save before the kill did not succeed: ")
                            + QString::fromLocal8Bit(out + child.readAllStandardError()));
            continue;
        }
        const QStringList extra = leftovers(folder, file);
        if (!extra.isEmpty())
            fail(round, QStringLiteral("left behind after a successful save: ") + extra.join(QStringLiteral(", ")));

        // Somewhere within the next few saves.
        const qint64 saveMs = std::max<qint64>(1, out.mid(6).trimmed().toLongLong());
        const auto delay = std::chrono::microseconds(random.bounded(qint64(0), saveMs * 3000));
        child.write("go\n");
        child.waitForBytesWritten(10000);
        std::this_thread::sleep_for(delay);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(-1);

        QString owner;
        const QString problem = checkWhole(file, count, &owner);
        if (!problem.isEmpty())
            fail(round, QStringLiteral("the database ") + problem);
        else if (owner == ownerOf(0))
            ++first;
        else
            ++later;
    }
    std::printf("kills %d, identifiers %d, failures %d (whole file from the first save %d, from a later save %d)\n",
                kills, count, failures, first, later);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child")) {
        PripravitAplikaciu(args[2]);
        return saveLoop(args[3], args[4].toInt());
    }
    bool ok = args.size() >= 2;
    const int kills = ok ? args[1].toInt(&ok) : 0;
    bool countOk = true;
    const int count = args.size() >= 3 ? args[2].toInt(&countOk) : 3000;
    if (!ok || !countOk || kills < 1 || count < 1) {
        std::fprintf(stderr, "usage: %s KILLS [IDENTIFIERS] [FOLDER]\n", argv[0]);
        return 2;
    }
    QTemporaryDir scratch(args.size() >= 4 ? args[3] + QStringLiteral("/stress-XXXXXX") : QString());
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot create a folder for the database: %s\n",
                     scratch.errorString().toLocal8Bit().constData());
        return 2;
    }
    // The application folder holds the database folder, which holds nothing
    // but the database and its backup.
    const QString folder = scratch.filePath(QStringLiteral("db"));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", folder.toLocal8Bit().constData());
        return 2;
    }
    PripravitAplikaciu(scratch.path());
    return stress(kills, count, scratch.path(), folder);
}
