/*
 * Runs tebo-texty as a separate process in a temporary working folder and checks its --check mode.
 * On the English translation file in the source tree it must exit 0 with empty output; on a
 * one-line file it must exit 1 and list the texts with no translation.
 */
#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// tebo-texty as translators run it: on the source tree it was built from.
class TestTeboTexty : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void checkOfTheEnglishTranslation();
    void checkNamesWhatATranslationLacks();

private:
    int spustit(const QStringList &argumenty, QByteArray *out);
    QTemporaryDir m_dir;
};

int TestTeboTexty::spustit(const QStringList &argumenty, QByteArray *out)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral(TEBO_TEXTY_PATH), argumenty);
    // Returns -1 on a timeout after 180 s or on a crash, which no real exit code uses.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    *out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    // Stderr is shown only when it has the tool's own prefix.
    if (err.contains("tebo-texty:"))
        qWarning("%s", err.constData());
    return p.exitCode();
}

void TestTeboTexty::checkOfTheEnglishTranslation()
{
    QByteArray out;
    QCOMPARE(spustit({QStringLiteral("--check"), QStringLiteral(TEBO_SOURCE_DIR "/translations/en/lokalizacia.txt")}, &out),
             0);
    QCOMPARE(out, QByteArray());
}

void TestTeboTexty::checkNamesWhatATranslationLacks()
{
    const QString subor = m_dir.filePath(QStringLiteral("lokalizacia.txt"));
    // The accented letter is written as a single byte, not UTF-8; the test expects the tool to
    // match it to Denník.
    QVERIFY(writeFile(subor, "Denn\xEDk zmien\tChange journal\r\n"));
    QByteArray out;
    QCOMPARE(spustit({QStringLiteral("--check"), subor}, &out), 1);
    const QString zoznam = QString::fromUtf8(out);
    QVERIFY2(zoznam.contains(QStringLiteral("no translation: História identifikátora")), qPrintable(zoznam));
    // The trailing newline makes the check match only this exact entry, not a longer text that
    // starts with it.
    QVERIFY2(!zoznam.contains(QStringLiteral("no translation: Denník zmien\n")), qPrintable(zoznam));
}

QTEST_GUILESS_MAIN(TestTeboTexty)
#include "test_teboTexty.moc"
