/*
 * Tests a key reader that reads a one-wire bus through an owfs library, in two groups. Static
 * helpers are checked with table rows: recognising an "owfs:" port name and taking its arguments,
 * picking key entries out of a bus listing, and finding the codes that are new between two
 * listings. Live tests open a simulated bus and collect the lines it delivers through CommInput().
 * Listings happen while the test waits, so the tests count them with Listings(), and every wait
 * also ends on Lost() so that a failed source fails fast instead of running out the 30 s. The last
 * tests show that only one source uses the library at a time.
 */
#include "comm/claOwfsCitacka.h"
#include "comm/modRiadkyCitacky.h"
#include "model/modDowCRC.h"

#include <QtTest>

namespace {
// A simulated bus holding one key; its address in wire order (family first,
// CRC last) is the key's code.
const QString kFalosny = QStringLiteral("owfs:--fake=01.A54DCA182500");
// Both the raw "K=" line and the code that KodZRiadkuCitacky extracts from it are compared to this
// value, so one constant checks the wire format and the parsing together.
const QString kKod = QStringLiteral("01A54DCA182500FC");

// Waits for n more bus listings than there were at the call.
bool dalsiePrehliadky(const claOwfsCitacka &z, int n)
{
    // The baseline is taken at the call, so listings done earlier do not count: with Listings() at
    // 5 and n = 3 the wait lasts until it reaches 8.
    const std::uint64_t od = z.Listings();
    // Lost() stops the wait early, and the trailing !z.Lost() turns a source lost after enough
    // listings into a failure as well.
    return QTest::qWaitFor([&] { return z.Listings() >= od + std::uint64_t(n) || z.Lost(); }, 30000) && !z.Lost();
}
} // namespace

class TestClaOwfsCitacka : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase before every other slot, so the CRC setup is in place before any
    // code is checked.
    void initTestCase() { DowCRCInit(); }

    void portNames_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("owfs");
        QTest::addColumn<QString>("argumenty");
        QTest::newRow("usb") << "owfs:-u" << true << "-u";
        QTest::newRow("serial adapter") << "owfs:-d /dev/ttyUSB0" << true << "-d /dev/ttyUSB0";
        QTest::newRow("server") << "owfs:localhost:4304" << true << "localhost:4304";
        // The prefix is matched without regard to case and blanks around the name and around the
        // arguments are trimmed, so "  OWFS: -u " gives "-u".
        QTest::newRow("capitals, blanks") << "  OWFS: -u " << true << "-u";
        QTest::newRow("no argument") << "owfs:" << true << "";
        // For a name that is no owfs port, OwfsArguments gives an empty string.
        QTest::newRow("serial line") << "ttyUSB0" << false << "";
        QTest::newRow("com") << "com1" << false << "";
        QTest::newRow("path") << "/dev/pts/3" << false << "";
    }
    void portNames()
    {
        QFETCH(QString, port);
        QFETCH(bool, owfs);
        QFETCH(QString, argumenty);
        QCOMPARE(claOwfsCitacka::IsOwfsPort(port), owfs);
        QCOMPARE(claOwfsCitacka::OwfsArguments(port), argumenty);
    }

    void keyEntries_data()
    {
        QTest::addColumn<QByteArray>("zoznam");
        QTest::addColumn<QStringList>("kluce");
        // Only family 01 entries of full length are kept, without their trailing slash;
        // directories such as bus.0 and settings are dropped.
        QTest::newRow("one key") << QByteArray("01.A54DCA182500/,bus.0/,settings/,system/,statistics/,structure/")
                                 << QStringList{"01.A54DCA182500"};
        // The adapter's own chip has family 81 and is left out like any other family.
        QTest::newRow("adapter's own chip skipped")
            << QByteArray("81.0000325A6E00/,01.A54DCA182500/,bus.0/") << QStringList{"01.A54DCA182500"};
        QTest::newRow("other families skipped")
            << QByteArray("10.67C6697351FF/,01.112233445566/,28.000000000001/") << QStringList{"01.112233445566"};
        QTest::newRow("two keys, listed order")
            << QByteArray("01.010203040506/,01.A54DCA182500/,bus.1/,bus.0/")
            << QStringList{"01.010203040506", "01.A54DCA182500"};
        QTest::newRow("empty bus") << QByteArray("bus.0/,settings/,system/") << QStringList{};
        QTest::newRow("nothing") << QByteArray() << QStringList{};
        // Entries that are cut short, even with a 01 family, give nothing.
        QTest::newRow("cut entry") << QByteArray("01.A54DC/,01./") << QStringList{};
        // The trailing slash is optional: entries split at commas alone are still recognised.
        QTest::newRow("without slashes") << QByteArray("01.A54DCA182500,bus.0") << QStringList{"01.A54DCA182500"};
    }
    void keyEntries()
    {
        QFETCH(QByteArray, zoznam);
        QFETCH(QStringList, kluce);
        QCOMPARE(claOwfsCitacka::KeyEntries(zoznam), kluce);
    }

    // Listings one after another, as the bus is polled: what is delivered
    // at each.
    void newCodesOverListings_data()
    {
        QTest::addColumn<QList<QStringList>>("prehliadky");
        QTest::addColumn<QList<QStringList>>("dodane");
        const QString a = QStringLiteral("01.A54DCA182500"), b = QStringLiteral("01.112233445566");
        // NewCodes gives the codes in the current listing that are not in the previous one, so a
        // key held on the bus is delivered only at its first listing.
        QTest::newRow("held key once") << QList<QStringList>{{a}, {a}, {a}, {a}}
                                       << QList<QStringList>{{a}, {}, {}, {}};
        // A key that is missing from a listing and then comes back counts as new again.
        QTest::newRow("taken away and touched again")
            << QList<QStringList>{{a}, {a}, {}, {}, {a}} << QList<QStringList>{{a}, {}, {}, {}, {a}};
        // A change of order between {a, b} and {b, a} makes neither code new.
        QTest::newRow("second key while the first is held")
            << QList<QStringList>{{a}, {a, b}, {b, a}, {b}} << QList<QStringList>{{a}, {b}, {}, {}};
        QTest::newRow("two at once") << QList<QStringList>{{}, {a, b}} << QList<QStringList>{{}, {a, b}};
        // A code listed twice in one listing is delivered once.
        QTest::newRow("listed twice") << QList<QStringList>{{a, a}} << QList<QStringList>{{a}};
        QTest::newRow("empty bus") << QList<QStringList>{{}, {}} << QList<QStringList>{{}, {}};
    }
    void newCodesOverListings()
    {
        QFETCH(QList<QStringList>, prehliadky);
        QFETCH(QList<QStringList>, dodane);
        QStringList predtym;
        // predtym starts empty, so every code in the first listing is new, and each later listing
        // is compared with the one before it.
        for (int i = 0; i < prehliadky.size(); ++i) {
            QCOMPARE(claOwfsCitacka::NewCodes(predtym, prehliadky[i]), dodane[i]);
            predtym = prehliadky[i];
        }
    }

    // The simulated adapter's key comes once, as the line a serial reader
    // sends, and passes the same check with the code in wire order.
    void simulatedKeyComesOnce()
    {
        // The adapter chip is added to the simulated bus, and the line compared below shows that
        // it is never delivered.
        claOwfsCitacka z(kFalosny + QStringLiteral(",81.0000325A6E00"));
        z.OpenPort();
        QString prijate;
        // CommInput() hands out what is pending, so the text is collected across calls until
        // something arrives or the source is lost.
        QVERIFY(QTest::qWaitFor([&] { prijate += z.CommInput(); return !prijate.isEmpty() || z.Lost(); }, 30000));
        QCOMPARE(prijate, QStringLiteral("K=") + kKod + QStringLiteral("\r\n"));
        // chopped(2) removes the trailing "\r\n" so that only the "K=" line goes to the serial
        // line parser.
        QCOMPARE(KodZRiadkuCitacky(prijate.chopped(2)), kKod);
        QCOMPARE(z.HeldEntries(), QStringList{QStringLiteral("01.A54DCA182500")});
        // Held on the bus through further listings: nothing more.
        QVERIFY(dalsiePrehliadky(z, 3));
        // After three more listings with the key still held, nothing new is pending.
        QCOMPARE(z.CommInput(), QString());
        z.ClosePort();
        // Closing by request leaves the source closed but not lost.
        QVERIFY(!z.Opened());
        QVERIFY(!z.Lost());
    }

    // A source opened again after a reload knows what was held; one without
    // that knowledge delivers the key again.
    void heldKeysCarryOver_data()
    {
        QTest::addColumn<bool>("predat");
        QTest::addColumn<QString>("ocakavane");
        QTest::newRow("held keys given") << true << QString();
        QTest::newRow("fresh source") << false << QStringLiteral("K=") + kKod + QStringLiteral("\r\n");
    }
    void heldKeysCarryOver()
    {
        QFETCH(bool, predat);
        QFETCH(QString, ocakavane);
        QStringList drzane;
        {
            // The inner block destroys the first source before the second opens, which frees the
            // library for it.
            claOwfsCitacka prvy(kFalosny);
            prvy.OpenPort();
            QVERIFY(QTest::qWaitFor([&] { return !prvy.HeldEntries().isEmpty() || prvy.Lost(); }, 30000));
            drzane = prvy.HeldEntries();
        }
        claOwfsCitacka druhy(kFalosny);
        // The held entries are handed over before OpenPort, so the first listing is compared with
        // them and the key still held is not new.
        if (predat)
            druhy.SetHeldEntries(drzane);
        druhy.OpenPort();
        // Two listings give time for a delivery: the fresh source must deliver the key, the one
        // that was given the held entries must not.
        QVERIFY(dalsiePrehliadky(druhy, 2));
        QCOMPARE(druhy.CommInput(), ocakavane);
    }

    // One library per process: a second source waits for the first and
    // then serves.
    void secondSourceWaitsForTheFirst()
    {
        // The first source is kept in a unique_ptr so that reset() can destroy it partway through
        // the test.
        auto prvy = std::make_unique<claOwfsCitacka>(kFalosny);
        prvy->OpenPort();
        QVERIFY(dalsiePrehliadky(*prvy, 1));
        claOwfsCitacka druhy(QStringLiteral("owfs:--fake=01.112233445566"));
        druhy.OpenPort();
        // The first source lists twice more while the second has not listed once, which shows that
        // the second is waiting.
        QVERIFY(dalsiePrehliadky(*prvy, 2));
        QCOMPARE(druhy.Listings(), std::uint64_t(0));
        // Destroying the first source releases the library, and the second then lists its own bus.
        prvy.reset();
        QString prijate;
        QVERIFY(QTest::qWaitFor([&] { prijate += druhy.CommInput(); return !prijate.isEmpty() || druhy.Lost(); }, 30000));
        // Only the start of the text is checked, because it must carry the second bus's key;
        // QVERIFY2 prints what arrived if the check fails.
        QVERIFY2(prijate.startsWith(QStringLiteral("K=01112233445566")), qPrintable(prijate));
    }

    void sourceThatCannotOpenIsLost_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("missing serial adapter") << "owfs:-d /nonexistent";
        QTest::newRow("no argument") << "owfs:";
        QTest::newRow("unknown option") << "owfs:--no-such-option";
    }
    void sourceThatCannotOpenIsLost()
    {
        QFETCH(QString, port);
        claOwfsCitacka z(port);
        z.OpenPort();
        QVERIFY(QTest::qWaitFor([&] { return z.Lost(); }, 30000));
        // A lost source gives a reason, delivers nothing and keeps the port name it was given.
        QVERIFY(!z.LostReason().isEmpty());
        QCOMPARE(z.CommInput(), QString());
        QCOMPARE(z.portname(), port);
        z.ClosePort();
        // The library is free again for the next source.
        claOwfsCitacka dalsi(kFalosny);
        dalsi.OpenPort();
        QVERIFY(dalsiePrehliadky(dalsi, 1));
    }
};

// The GUI-less main still runs an event loop, which qWaitFor spins while the library lists the
// bus.
QTEST_GUILESS_MAIN(TestClaOwfsCitacka)
#include "test_claOwfsCitacka.moc"
