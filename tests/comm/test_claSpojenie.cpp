#include "comm/claComm6_9.h"
#include "comm/claSpojenie.h"

#include "PtyPair.h"
#include "ZaznamUlohy.h"

#include <QtTest>

class TestClaSpojenie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A write larger than the terminal takes at once goes out while the
    // event loop runs: timers fire (the window repaints, the abort button
    // works) until the other side has read it all.
    void slowLineKeepsEventsFlowing()
    {
        PtyPair pty;
        QVERIFY(pty.ok());
        claComm6_9 port;
        port.setPortname(pty.path());
        QVERIFY(port.OpenPort());
        ZaznamUlohy ui;
        claSpojenie spojenie(port, ui);

        const QByteArray data(200000, 'z');
        QByteArray precitane;
        int tiky = 0;
        QTimer citac;
        citac.setInterval(2);
        QObject::connect(&citac, &QTimer::timeout, [&] {
            ++tiky;
            char buf[1024]; // slowly, a little at a time
            const ssize_t n = ::read(pty.master(), buf, sizeof buf);
            if (n > 0)
                precitane.append(buf, n);
        });
        citac.start();
        QVERIFY(spojenie.Poslat(QString::fromLatin1(data)));
        QVERIFY(tiky > 0);
        QVERIFY(precitane.size() < data.size()); // the write did not wait for the reader to finish all
        QTRY_COMPARE_WITH_TIMEOUT(precitane.size(), data.size(), 30000);
        QCOMPARE(spojenie.Poslane(), qint64(data.size()));
    }

    // A line that takes nothing more is left when the user aborts.
    void abortEndsAStuckWrite()
    {
        PtyPair pty;
        claComm6_9 port;
        port.setPortname(pty.path());
        QVERIFY(port.OpenPort());
        ZaznamUlohy ui;
        claSpojenie spojenie(port, ui);
        int tiky = 0;
        QTimer klik;
        klik.setInterval(5);
        QObject::connect(&klik, &QTimer::timeout, [&] {
            if (++tiky == 3)
                ui.prerusit = true;
        });
        klik.start();
        // Nobody reads the other side: the terminal fills and stays full.
        QVERIFY(!spojenie.Poslat(QString(1 << 20, QLatin1Char('q'))));
        QVERIFY(tiky >= 3);
        QVERIFY(spojenie.Poslane() < (1 << 20));
    }

    // A wait returns with the data when they come.
    void waitWakesOnData()
    {
        PtyPair pty;
        claComm6_9 port;
        port.setPortname(pty.path());
        QVERIFY(port.OpenPort());
        ZaznamUlohy ui;
        claSpojenie spojenie(port, ui);
        QTimer::singleShot(1, [&] { pty.write("@OK\r\n"); });
        QString prislo;
        QTRY_VERIFY_WITH_TIMEOUT((spojenie.Cakat(claSpojenie::kNajdlhsiPriechodMs), prislo += spojenie.Prijat(),
                                  prislo == QLatin1String("@OK\r\n")),
                                 30000);
        QVERIFY(!spojenie.Strateny());
    }
};

QTEST_MAIN(TestClaSpojenie)
#include "test_claSpojenie.moc"
