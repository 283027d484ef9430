#pragma once

// What every fuzz target needs: an application (on the offscreen platform
// for a target that takes windows), message boxes that are answered and kept, and a scratch file
// that holds the current input for readers that take a file name.
#include "DialogScript.h"
#include "model/claIdentifikator.h"
#include "model/colKolekciaIdentifikatorov.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

inline void start(const char *name)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char program[64];
    std::snprintf(program, sizeof program, "%s", name);
    static char *argv[] = {program, nullptr};
#ifdef QT_WIDGETS_LIB
    static QApplication app(argc, argv);
#else
    static QCoreApplication app(argc, argv);
#endif
}

// Answers every message box; cleared for each input.
inline DialogScript &dialogs()
{
    static DialogScript script;
    return script;
}

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the input into the scratch file and returns its path.
inline QString inputFile(const std::uint8_t *data, std::size_t size)
{
    // Memory-backed when there is such a folder: a reader that writes back
    // syncs its file, which costs nothing there.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/tebo-fuzz-XXXXXX")
                                 : QString());
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile f(path);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(bytes(data, size)) != qint64(size))
        std::abort();
    return path;
}

// Fails the run with a reason the fuzzer prints beside the input.
[[noreturn]] inline void fail(const char *why)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", why);
    std::abort();
}

// The same identifier after a trip through XML: every field as it was, a
// CR too.
inline bool sameIdentifier(const claIdentifikator &a, const claIdentifikator &b)
{
    return a.KodIdentifikatoraLCase() == b.KodIdentifikatoraLCase() && a.Meno() == b.Meno()
           && a.Priezvisko() == b.Priezvisko() && a.Poznamky() == b.Poznamky()
           && a.CisloBytuKancelarie() == b.CisloBytuKancelarie() && a.Poschodie() == b.Poschodie()
           && a.FlagStrateny() == b.FlagStrateny()
           && a.PoradoveCisloPreDanePriezvisko() == b.PoradoveCisloPreDanePriezvisko();
}

// Every field of an identifier, for the report of a broken invariant.
inline QByteArray describe(const claIdentifikator &id)
{
    return QStringList{id.KodIdentifikatoraLCase(), id.Meno(), id.Priezvisko(), id.Poznamky(),
                       id.CisloBytuKancelarie(), id.Poschodie(), QString::number(id.FlagStrateny()),
                       QString::number(id.PoradoveCisloPreDanePriezvisko())}
        .join(QLatin1Char('|'))
        .toUtf8()
        .toPercentEncoding(" |");
}

// Every identifier with a code is in the copy, unchanged.
inline void expectSameIdentifiers(const colKolekciaIdentifikatorov &original, const colKolekciaIdentifikatorov &copy,
                                  const char *why)
{
    for (const auto &id : original) {
        if (id->KodIdentifikatoraLCase().isEmpty())
            continue;
        const auto c = copy.Item(id->KodIdentifikatoraLCase());
        if (!c || !sameIdentifier(*c, *id)) {
            std::fprintf(stderr, "%s\n%s\n", describe(*id).constData(), c ? describe(*c).constData() : "(missing)");
            fail(why);
        }
    }
}

} // namespace FuzzSupport
