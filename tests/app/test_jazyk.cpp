#include "app/modJazyk.h"
#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"

#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QByteArray kAnglicky = "Meno\tName\r\n";
const QByteArray kNemecky = "Meno\tVorname\r\n";
const QByteArray kVlastny = "Meno\tMy own name\r\n";
} // namespace

// Which lokalizacia.txt lies in the application folder after the language
// choice, and the language of a run.
class TestJazyk : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_app;   // application folder, ends with "/"
    QString m_data;  // translations data folder

    QString subor() const { return m_app + QStringLiteral("lokalizacia.txt"); }
    QString kluc() const { return Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LANGUAGE")); }

private Q_SLOTS:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        QDir d(m_tmp->path());
        QVERIFY(d.mkpath(QStringLiteral("app")) && d.mkpath(QStringLiteral("data/en")) && d.mkpath(QStringLiteral("data/de")));
        m_app = d.filePath(QStringLiteral("app")) + QLatin1Char('/');
        m_data = d.filePath(QStringLiteral("data"));
        QVERIFY(writeFile(m_data + QStringLiteral("/en/lokalizacia.txt"), kAnglicky));
        QVERIFY(writeFile(m_data + QStringLiteral("/de/lokalizacia.txt"), kNemecky));
        PripravitAplikaciu(m_app);
    }
    void cleanup() { NacitajLokalizaciu(QString()); }

    void choiceKeepsTheUsersOwnFile()
    {
        QVERIFY(writeFile(subor(), kVlastny));
        QString chyba;
        QVERIFY(ZvolitJazyk(QStringLiteral("en"), m_app, m_data, &chyba));
        QVERIFY(chyba.isEmpty());
        QCOMPARE(readFile(subor()), kAnglicky);
        QCOMPARE(readFile(subor() + QStringLiteral(".bak")), kVlastny);
        QCOMPARE(kluc(), QStringLiteral("en"));
        QCOMPARE(JazykProgramu(), QStringLiteral("en"));

        // Back to Slovak: the shipped file goes, the user's backup stays.
        QVERIFY(ZvolitJazyk(QStringLiteral("sk"), m_app, m_data, &chyba));
        QVERIFY(!QFile::exists(subor()));
        QCOMPARE(readFile(subor() + QStringLiteral(".bak")), kVlastny);
        QCOMPARE(JazykProgramu(), QStringLiteral("sk"));

        // Another own file: a second backup, the first one untouched.
        const QByteArray druhy = "Meno\tSecond own\r\n";
        QVERIFY(writeFile(subor(), druhy));
        QVERIFY(ZvolitJazyk(QStringLiteral("de"), m_app, m_data, &chyba));
        QCOMPARE(readFile(subor()), kNemecky);
        QCOMPARE(readFile(subor() + QStringLiteral(".bak")), kVlastny);
        QCOMPARE(readFile(subor() + QStringLiteral(".bak2")), druhy);

        // The same own file again is already kept: no third backup.
        QVERIFY(writeFile(subor(), druhy));
        QVERIFY(ZvolitJazyk(QStringLiteral("sk"), m_app, m_data, &chyba));
        QVERIFY(!QFile::exists(subor()));
        QVERIFY(!QFile::exists(subor() + QStringLiteral(".bak3")));
    }

    void choiceWithoutItsFileSaysSo_data()
    {
        QTest::addColumn<QString>("jazyk");
        QTest::addColumn<bool>("bezDat");
        QTest::newRow("no data folder") << "en" << true;
        QTest::newRow("language not shipped") << "fr" << false;
    }
    void choiceWithoutItsFileSaysSo()
    {
        QFETCH(QString, jazyk);
        QFETCH(bool, bezDat);
        QVERIFY(writeFile(subor(), kVlastny));
        QString chyba;
        QVERIFY(!ZvolitJazyk(jazyk, m_app, bezDat ? QString() : m_data, &chyba));
        QVERIFY2(chyba.startsWith(QStringLiteral("Neexistuje súbor\r\n")), qPrintable(chyba));
        QVERIFY2(chyba.contains(jazyk + QStringLiteral("/lokalizacia.txt")), qPrintable(chyba));
        // Nothing changed.
        QCOMPARE(readFile(subor()), kVlastny);
        QVERIFY(!QFile::exists(subor() + QStringLiteral(".bak")));
        QCOMPARE(kluc(), QString());
    }

    void languageOfTheRun()
    {
        // No key: Slovak without a file, the system's language with one.
        QCOMPARE(JazykProgramu(), QStringLiteral("sk"));
        QVERIFY(writeFile(subor(), kVlastny));
        QVERIFY(JazykProgramu() != QStringLiteral("sk"));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LANGUAGE"), QStringLiteral(" DE "));
        QCOMPARE(JazykProgramu(), QStringLiteral("de"));
        // The file is gone: Slovak, whatever the key says.
        QVERIFY(QFile::remove(subor()));
        QCOMPARE(JazykProgramu(), QStringLiteral("sk"));
    }

    void reportComponentMessagesSpeakTheLanguage()
    {
        QVERIFY(writeFile(subor(), "Nie je \xe8o tla\xe8i\x9d.\tNothing to print.\r\n"));
        NacitajLokalizaciu(subor());
        QVERIFY(NacitatPrekladyQt(QStringLiteral("en")));
        QCOMPARE(QCoreApplication::translate("claLuReport1_4", "Nie je čo tlačiť."), QStringLiteral("Nothing to print."));
        // A text without a line, and other contexts, stay as they are.
        QCOMPARE(QCoreApplication::translate("claLuReport1_4", "Iný text."), QStringLiteral("Iný text."));
        QCOMPARE(QCoreApplication::translate("QDialogButtonBox", "Nie je čo tlačiť."), QStringLiteral("Nie je čo tlačiť."));
        // Without the localization the component keeps its Slovak.
        NacitajLokalizaciu(QString());
        QCOMPARE(QCoreApplication::translate("claLuReport1_4", "Nie je čo tlačiť."), QStringLiteral("Nie je čo tlačiť."));
    }
};

QTEST_MAIN(TestJazyk)
#include "test_jazyk.moc"
