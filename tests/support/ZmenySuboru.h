#pragma once

// What the tests of a database's save share: the steps that can fail, and
// the changes another program makes to a file behind the program's back.

#include "TestFiles.h"

#include <QFile>
#include <QString>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

// Columns "step" (as claZariadenie::setSaveFault names it) and "message"
// (the save's message when the step fails with "boom"; <db> stands for the
// database path), a row per step.
inline void riadkyZlyhaniUlozenia()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    QTest::newRow("temp") << "temp" << "Chyba bola počas zápisu do súboru\r\n<db>\r\nboom";
    QTest::newRow("write") << "write" << "Chyba bola počas zápisu do súboru\r\n<db>\r\nboom";
    QTest::newRow("backup") << "backup" << "Chyba bola počas archivácie súboru\r\n<db>\r\n->\r\n<db>.bak\r\nboom";
    QTest::newRow("rename") << "rename" << "Chyba bola počas premenovania súboru\r\n<db>\r\nboom";
}

// Another program's change to the file at db: "none", "rewrite" (other
// content written into it), "replace" (a file of the same size written
// beside and renamed over it, as editors do), "touch" (only its time) or
// "delete". *naDisku gets the content the file holds afterwards.
inline bool zmenitInymProgramom(const QString &zmena, const QString &db, QByteArray *naDisku)
{
    QByteArray obsah = readFile(db);
    if (zmena == QLatin1String("rewrite")) {
        obsah = "<Root><PmHeslo>theirs</PmHeslo></Root>";
        if (!writeFile(db, obsah))
            return false;
    } else if (zmena == QLatin1String("replace")) {
        for (char &c : obsah)
            c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        if (!writeFile(db + QStringLiteral(".x"), obsah) || !QFile::remove(db)
            || !QFile::rename(db + QStringLiteral(".x"), db))
            return false;
    } else if (zmena == QLatin1String("touch")) {
        const timespec casy[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        if (::utimensat(AT_FDCWD, QFile::encodeName(db).constData(), casy, 0) != 0)
            return false;
    } else if (zmena == QLatin1String("delete")) {
        obsah.clear();
        if (!QFile::remove(db))
            return false;
    } else if (zmena != QLatin1String("none")) {
        return false;
    }
    *naDisku = obsah;
    return true;
}
