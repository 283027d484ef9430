/*
 * Tests the parsing of the folder-list text and the loading, saving and checking of the list file
 * (modZoznamAdresarov). It also tests claHladanieVSuboroch, which walks folders for files whose
 * names end in ".qz.xml" in any case and records a hit for each file holding the searched code,
 * with its path, raw bytes and summary (popis). Each test gets a fresh temporary folder with an
 * "app" sub-folder used as the application directory, and the code from PlatnyKod. A search runs
 * through PrehladatZoznam, with list text resolved against that folder, or through
 * PrehladatAdresar on one folder with or without sub-folders. The callbacks Priebeh, Najdene and
 * Udalosti report progress and hits and offer the moment where Prerusit stops the walk.
 * DialogScript collects the messages the code shows, so tests can require none or exactly one.
 */
#include "app/modMain.h"
#include "model/modDowCRC.h"
#include "platform/Win1250Codec.h"
#include "model/claHladanieVSuboroch.h"
#include "model/modZoznamAdresarov.h"

#include "DatabazaXml.h"
#include "DialogScript.h"
#include "PlatneKody.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


class TestClaHladanieVSuboroch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test.
    void initTestCase() { DowCRCInit(); }
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // The trailing slash matters: this string is passed as the application directory, and
        // relative entries resolve against it.
        m_app = m_tmp->path() + QStringLiteral("/app/");
        QVERIFY(QDir().mkpath(m_app));
        m_kod = PlatnyKod(0x123456);
    }

    void entries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QList<bool>>("sub");
        QTest::addColumn<QStringList>("paths");
        // A leading "+" turns on sub-folders. "." resolves to the application directory without
        // its trailing slash.
        QTest::newRow("default") << "+." << QStringList{"."} << QList<bool>{true} << QStringList{"@"};
        // Spaces around an entry and after "+" are trimmed, blank lines are dropped, and CR LF, LF
        // and a bare CR all end a line. zapis keeps the entry without the "+".
        QTest::newRow("spaces, empty lines, both line ends")
            << "  + /srv/data  \r\n\r\n   \n/srv/archiv\r" << QStringList{"/srv/data", "/srv/archiv"}
            << QList<bool>{true, false} << QStringList{"/srv/data", "/srv/archiv"};
        // cesta drops trailing "/." and extra separators while zapis keeps what was typed. All
        // three entries resolve to "/srv/data".
        QTest::newRow("trailing dot and separators")
            << "/srv/data/.\r\n/srv/data//\r\n/srv/data/./." << QStringList{"/srv/data/.", "/srv/data//", "/srv/data/./."}
            << QList<bool>{false, false, false} << QStringList{"/srv/data", "/srv/data", "/srv/data"};
        // Relative entries resolve against the application directory, so "../vedla" from
        // "/opt/tebo/" becomes "/opt/vedla".
        QTest::newRow("relative to the application directory")
            << "+./db\r\ndb2/\r\n../vedla" << QStringList{"./db", "db2/", "../vedla"} << QList<bool>{true, false, false}
            << QStringList{"@/db", "@/db2", "#/vedla"};
        // "+" with nothing after it, even with spaces, yields no entry at all.
        QTest::newRow("plus alone") << "+\r\n+  " << QStringList{} << QList<bool>{} << QStringList{};
    }
    void entries()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, written);
        QFETCH(QList<bool>, sub);
        QFETCH(QStringList, paths);
        // The expected paths use "@" for this directory and "#" for its parent; both are
        // substituted in the loop.
        const QString app = QStringLiteral("/opt/tebo/");
        const auto p = RozobratZoznamAdresarov(text, app);
        QCOMPARE(p.size(), written.size());
        for (int i = 0; i < p.size(); ++i) {
            QCOMPARE(p[i].zapis, written[i]);
            QCOMPARE(p[i].podadresare, sub[i]);
            QString expected = paths[i];
            expected.replace(QLatin1Char('@'), QStringLiteral("/opt/tebo"));
            expected.replace(QLatin1Char('#'), QStringLiteral("/opt"));
            QCOMPARE(p[i].cesta, expected);
        }
    }

    void listFile()
    {
        const QString subor = SuborZoznamuAdresarov(m_app);
        QCOMPARE(subor, m_app + QStringLiteral("searchdirs.txt"));
        QCOMPARE(NacitatZoznamAdresarov(subor), QString()); // missing

        // Windows-1250, CR LF, no terminator.
        const QString text = QStringLiteral("+/srv/Košice\r\n/srv/Žilina");
        QVERIFY(UlozitZoznamAdresarov(subor, text));
        // One byte per character means the file is Windows-1250 with no byte order mark and no
        // line end added after the last entry.
        QCOMPARE(readFile(subor), Win1250Codec::fromUnicode(text));
        QCOMPARE(readFile(subor).size(), text.size());
        QCOMPARE(NacitatZoznamAdresarov(subor), text);

        // A name the code page cannot hold is not turned into "?".
        const QString cudzi = QStringLiteral("+/srv/日本\r\n/srv/Košice");
        QVERIFY(UlozitZoznamAdresarov(subor, cudzi));
        // A text the code page cannot hold is written as UTF-8 with the UTF-8 byte order mark, and
        // it reads back unchanged.
        QVERIFY(readFile(subor).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(NacitatZoznamAdresarov(subor), cudzi);

        // A folder of that name is no list.
        QFile::remove(subor);
        QVERIFY(QDir().mkpath(subor));
        // A folder at the list's path reads as an empty list rather than an error.
        QCOMPARE(NacitatZoznamAdresarov(subor), QString());
    }

    void missingFolders()
    {
        QVERIFY(QDir().mkpath(m_app + QStringLiteral("db")));
        QVERIFY(writeFile(m_app + QStringLiteral("subor.txt"), "x"));
        // The entries are, in order: the existing application directory, the existing "db", a
        // missing absolute path, a plain file, a blank line and a missing relative name. The last
        // three come back exactly as written, not resolved; the blank line is ignored.
        const QString zoznam = QStringLiteral("+.\r\n+db/.\r\n/nie/je/tu\r\nsubor.txt\r\n  \r\nchyba");
        QCOMPARE(ChybajuceAdresare(zoznam, m_app),
                 (QStringList{QStringLiteral("/nie/je/tu"), QStringLiteral("subor.txt"), QStringLiteral("chyba")}));
    }

    void walk_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("hits");
        // QStringList::sort compares case-sensitively, so "B.QZ.XML" sorts before "a.qz.xml".
        const QStringList vsetky{"B.QZ.XML", "a.qz.xml", "d.qz.xml", "f.qz.xml"};
        QTest::newRow("with sub-folders") << "+@" << vsetky;
        QTest::newRow("folder alone") << "@" << QStringList{"B.QZ.XML", "a.qz.xml"};
        QTest::newRow("trailing dot") << "@/sub/." << QStringList{"d.qz.xml"};
        QTest::newRow("trailing separators") << "@//sub//" << QStringList{"d.qz.xml"};
        // Entering through the link loop reaches the root again, so every hit is found, and each
        // only once.
        QTest::newRow("into the loop and round") << "+@/sub/hore/sub" << vsetky;
        // The root appears in four entries, one of them through "odkaz", yet each file counts
        // once.
        QTest::newRow("overlapping entries") << "@\r\n+@\r\n+@/sub\r\n@/odkaz" << vsetky;
        // "../root" from m_tmp/app/ reaches the tree's root, so only the deep folder is searched.
        QTest::newRow("relative to the application directory") << "+../root/sub/deep/./" << QStringList{"f.qz.xml"};
        // A missing folder is passed over without a message, as the empty msgs check below
        // confirms.
        QTest::newRow("missing folder skipped") << "+@/nie\r\n@" << QStringList{"B.QZ.XML", "a.qz.xml"};
    }
    void walk()
    {
        // root/a.qz.xml                 hit
        // root/B.QZ.XML                 hit (suffix and code in capitals)
        // root/c.xml                    not a database file name
        // root/sub/d.qz.xml             hit
        // root/sub/e.qz.xml             other codes only
        // root/sub/deep/f.qz.xml        hit, the code begins with a character reference
        // root/.skryty/g.qz.xml         hidden folder: never entered
        // root/sub/hore -> root         link loop
        // root/odkaz -> root/sub        the same folder a second time
        QFETCH(QString, list);
        QFETCH(QStringList, hits);
        const QString root = strom();
        list.replace(QLatin1Char('@'), root);

        DialogScript msgs;
        const QString cwd = QDir::currentPath();
        bool cwdStayed = true;
        // The code is given with surrounding spaces and in capitals, and it must still match the
        // lower-case codes in the files.
        claHladanieVSuboroch h(QStringLiteral("  ") + m_kod.toUpper() + QStringLiteral(" "));
        QStringList shown;
        // Each progress call also records whether the working directory is still unchanged while
        // the walk runs.
        h.Priebeh = [&](const QString &t) {
            shown << t;
            cwdStayed = cwdStayed && QDir::currentPath() == cwd;
        };
        int najdene = 0;
        // Counted against the number of hits, so Najdene fires exactly once per hit.
        h.Najdene = [&](const claHladanieVSuboroch::Nalez &) { ++najdene; };
        h.PrehladatZoznam(list, m_app);

        QStringList got;
        for (const auto &n : h.Nalezy()) {
            got << QFileInfo(n.cesta).fileName();
            QVERIFY(QFileInfo(n.cesta).isAbsolute());
            QVERIFY(!n.popis.isEmpty());
        }
        got.sort();
        QCOMPARE(got, hits);
        QCOMPARE(najdene, hits.size());
        QVERIFY(cwdStayed);
        QCOMPARE(QDir::currentPath(), cwd);
        QVERIFY(!shown.isEmpty());
        // The hidden folder must not appear even in progress text, so it was never entered.
        for (const QString &t : shown)
            QVERIFY2(!t.contains(QStringLiteral("/.skryty")), qPrintable(t));
        QVERIFY(msgs.messages.isEmpty());
    }

    // Names are walked by their bytes: a name with a line break, a TAB or
    // an escape sequence, a name that is no UTF-8 and a path longer than
    // PATH_MAX are searched as any other (they were skipped without a word
    // and reported "not found"), and a hit's path is quoted as ls quotes it
    // where it would not print as one line.
    void namesAreSearchedByTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("folder"); // below the root; "deep" for one beyond PATH_MAX
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");     // @ for the root
        QTest::newRow("plain name") << QByteArray() << QByteArray("Košice.qz.xml") << "@/Košice.qz.xml";
        QTest::newRow("line break") << QByteArray() << QByteArray("a\nb.qz.xml") << "'@/a'$'\\n''b.qz.xml'";
        // Plain parts are single-quoted and control characters appear as $'\t'. A quote inside the
        // name becomes $'\''.
        QTest::newRow("TAB and quote") << QByteArray() << QByteArray("it's\tx.qz.xml")
                                       << "'@/it'$'\\'''s'$'\\t''x.qz.xml'";
        QTest::newRow("escape sequence") << QByteArray() << QByteArray("\x1b[2Jz.qz.xml") << "'@/'$'\\033''[2Jz.qz.xml'";
        // Bytes that are not UTF-8 appear as octal escapes, so the byte 0xff shows as \377.
        QTest::newRow("folder and file not UTF-8") << QByteArray("\xff\xfe") << QByteArray("n\xe1zov.qz.xml")
                                                   << "'@/'$'\\377\\376''/n'$'\\341''zov.qz.xml'";
        // The expected text is filled in later from the created path, unquoted.
        QTest::newRow("beyond PATH_MAX") << QByteArray("deep") << QByteArray("hlboko.qz.xml") << QString();
    }
    void namesAreSearchedByTheirBytes()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        const QString root = m_tmp->path() + QStringLiteral("/bajty");
        QVERIFY(QDir().mkpath(root));
        // QTemporaryDir cannot remove a path beyond PATH_MAX.
        const auto uprac = qScopeGuard([this] {
            const int tmp = ::open(QFile::encodeName(m_tmp->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            removeTreeAt(tmp, "bajty");
            ::close(tmp);
        });
        const QByteArray obsah = DatabazaXml({{m_kod, "Novák"}});
        QByteArray cesta;
        if (folder == "deep") {
            cesta = writeBeyondPathMax(root, name, obsah);
            QVERIFY(cesta.size() > PATH_MAX);
            // A long path with only printable characters is expected as plain text, without
            // quotes.
            shown = QString::fromUtf8(cesta);
        } else {
            QByteArray d = QFile::encodeName(root);
            if (!folder.isEmpty()) {
                d += '/' + folder;
                QCOMPARE(::mkdir(d.constData(), 0700), 0);
            }
            cesta = d + '/' + name;
            // The raw ::open call creates the name from its exact bytes, including those that are
            // not UTF-8.
            const int fd = ::open(cesta.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, obsah.constData(), size_t(obsah.size())), ssize_t(obsah.size()));
            ::close(fd);
            shown.replace(QLatin1Char('@'), root);
        }
        DialogScript msgs;
        claHladanieVSuboroch h(m_kod);
        // Sub-folders are on, which the row with the non-UTF-8 folder needs.
        h.PrehladatAdresar(root, true);
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(h.Nalezy().size(), 1);
        // bajty holds the path's exact bytes, while cesta holds the printable, quoted form.
        QCOMPARE(h.Nalezy().at(0).bajty, cesta);
        QCOMPARE(h.Nalezy().at(0).cesta, shown);
        QCOMPARE(h.Nalezy().at(0).popis, QStringLiteral("Novák"));
    }

    void codeBehindMarkupIsFound_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("character reference") << "&#x30;@1";
        // The code is split after its eighth character with an XML comment between the halves.
        QTest::newRow("comment inside") << "@8<!-- x -->@9";
        QTest::newRow("CDATA") << "<![CDATA[@0]]>";
        // The whole file is UTF-16 with the FF FE mark, built after the code has been substituted.
        QTest::newRow("UTF-16") << "utf16";
    }
    void codeBehindMarkupIsFound()
    {
        QFETCH(QString, form);
        QVERIFY(m_kod.startsWith(QLatin1Char('0')));
        QByteArray obsah = DatabazaXml({{QStringLiteral("@@"), "Ukrytý"}});
        if (form == QLatin1String("utf16")) {
            obsah.replace("@@", m_kod.toUtf8());
            const QString text = QString::fromUtf8(obsah);
            // The bytes after the mark are QString's UTF-16 code units, two bytes per unit.
            obsah = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        } else {
            QString f = form;
            f.replace(QStringLiteral("@1"), m_kod.mid(1));
            f.replace(QStringLiteral("@8"), m_kod.left(8));
            f.replace(QStringLiteral("@9"), m_kod.mid(8));
            f.replace(QStringLiteral("@0"), m_kod);
            obsah.replace("@@", f.toUtf8());
        }
        const QString d = m_tmp->path() + QStringLiteral("/ukryte");
        QVERIFY(QDir().mkpath(d));
        QVERIFY(writeFile(d + QStringLiteral("/x.qz.xml"), obsah));
        DialogScript msgs;
        claHladanieVSuboroch h(m_kod);
        // Only this folder is searched, without sub-folders.
        h.PrehladatAdresar(d, false);
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(h.Nalezy().size(), 1);
        QCOMPARE(h.Nalezy().at(0).popis, QStringLiteral("Ukrytý"));
    }

    void summaryOfTheHit()
    {
        const QString root = strom();
        claHladanieVSuboroch h(m_kod);
        h.PrehladatAdresar(root, false);
        // Without sub-folders only the two root hits remain; c.xml is ignored because of its name.
        QCOMPARE(h.Nalezy().size(), 2);
        // a.qz.xml comes after B.QZ.XML, and its summary is taken from the record with the
        // searched code, not from the other record in that file.
        QCOMPARE(h.Nalezy().at(1).cesta, root + QStringLiteral("/a.qz.xml"));
        QCOMPARE(h.Nalezy().at(1).popis, QStringLiteral("Novák"));
    }

    void brokenFileIsReportedOnceAndTheWalkGoesOn()
    {
        const QString d = m_tmp->path() + QStringLiteral("/zle");
        QVERIFY(QDir().mkpath(d));
        // Cut short: holds the code but cannot be parsed.
        QByteArray zly = DatabazaXml({{m_kod, "Zlý"}});
        // Cutting 20 bytes removes the closing markup but leaves the record with the code, so the
        // file is a candidate that then fails to parse.
        zly.chop(20);
        QVERIFY(writeFile(d + QStringLiteral("/1.qz.xml"), zly));
        QVERIFY(writeFile(d + QStringLiteral("/2.qz.xml"), DatabazaXml({{m_kod, "Dobrý"}})));
        // A FIFO with a database name must not be opened.
        QVERIFY(::mkfifo(QFile::encodeName(d + QStringLiteral("/3.qz.xml")).constData(), 0600) == 0);
        DialogScript msgs;
        claHladanieVSuboroch h(m_kod);
        h.PrehladatAdresar(d, true);
        QCOMPARE(h.Nalezy().size(), 1);
        QCOMPARE(h.Nalezy().at(0).popis, QStringLiteral("Dobrý"));
        // The pipe is no file: not opened (it would block), not reported.
        QCOMPARE(h.PocetSuborov(), 2);
        // The broken file gives one message naming it; the walk goes on and still finds
        // "2.qz.xml".
        QCOMPARE(msgs.messages.size(), 1);
        QVERIFY(msgs.messages.at(0).text.contains(d + QStringLiteral("/1.qz.xml")));
        QVERIFY(msgs.messages.at(0).text.startsWith(QStringLiteral("Nie je možné rozparsovať súbor")));
    }

    void cancelStopsBeforeTheNextFile()
    {
        const QString d = m_tmp->path() + QStringLiteral("/vela");
        // Thirty files, named 00 to 29, spread over sub-folders 0, 1 and 2.
        for (int i = 0; i < 30; ++i) {
            const QString sub = d + QStringLiteral("/%1").arg(i % 3);
            QVERIFY(QDir().mkpath(sub));
            QVERIFY(writeFile(sub + QStringLiteral("/%1.qz.xml").arg(i, 2, 10, QLatin1Char('0')),
                              DatabazaXml({{m_kod, "Novák"}})));
        }
        claHladanieVSuboroch h(m_kod);
        int pred = 0;
        // The fifth call interrupts the walk. Four files were read and no further call came, so
        // the check happens between files.
        h.Udalosti = [&] {
            if (++pred == 5)
                h.Prerusit();
        };
        // The folder is listed twice, so stopping must end the whole list, not just the current
        // entry.
        h.PrehladatZoznam(QStringLiteral("+") + d + QStringLiteral("\r\n+") + d, m_app);
        QVERIFY(h.Prerusene());
        QCOMPARE(h.PocetSuborov(), 4);
        QCOMPARE(h.Nalezy().size(), 4);
        QCOMPARE(pred, 5);
    }

private:
    // The tree described in walk(); returns its root.
    QString strom()
    {
        const QString root = m_tmp->path() + QStringLiteral("/root");
        // A second call in the same test returns the tree already built.
        if (QFileInfo::exists(root))
            return root;
        // QVERIFY returns from the enclosing function on failure, which only compiles in a
        // function returning void, hence the lambda.
        [&] {
            QVERIFY(QDir().mkpath(root + QStringLiteral("/sub/deep")));
            QVERIFY(QDir().mkpath(root + QStringLiteral("/.skryty")));
            // A different valid code, for files that must not count as hits.
            const QString iny = PlatnyKod(77);
            QVERIFY(writeFile(root + QStringLiteral("/a.qz.xml"), DatabazaXml({{iny, "Iný"}, {m_kod, "Novák"}})));
            QVERIFY(writeFile(root + QStringLiteral("/B.QZ.XML"), DatabazaXml({{m_kod.toUpper(), "Veľký"}})));
            QVERIFY(writeFile(root + QStringLiteral("/c.xml"), DatabazaXml({{m_kod, "Nie"}})));
            QVERIFY(writeFile(root + QStringLiteral("/sub/d.qz.xml"), DatabazaXml({{m_kod, "Dolný"}})));
            QVERIFY(writeFile(root + QStringLiteral("/sub/e.qz.xml"), DatabazaXml({{iny, "Iný"}})));
            QByteArray odkaz = DatabazaXml({{QStringLiteral("@@"), "Hlboký"}});
            // The code's first character is written as a hex character reference, for example "0"
            // becomes "&#x30;", followed by the rest of the code.
            odkaz.replace("@@", "&#x" + QByteArray::number(m_kod.at(0).unicode(), 16) + ";" + m_kod.mid(1).toUtf8());
            QVERIFY(writeFile(root + QStringLiteral("/sub/deep/f.qz.xml"), odkaz));
            QVERIFY(writeFile(root + QStringLiteral("/.skryty/g.qz.xml"), DatabazaXml({{m_kod, "Skrytý"}})));
            // sub/hore points back to the root, making a loop; odkaz reaches sub a second time.
            QVERIFY(QFile::link(root, root + QStringLiteral("/sub/hore")));
            QVERIFY(QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/odkaz")));
        }();
        return root;
    }

    std::unique_ptr<QTemporaryDir> m_tmp;
    // The application directory, with a trailing slash.
    QString m_app;
    // The searched code, fixed for every test.
    QString m_kod;
};

QTEST_MAIN(TestClaHladanieVSuboroch)
#include "test_claHladanieVSuboroch.moc"
