#include "model/StavbaZaznamov.h"
#include "model/XmlDokument.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <stdexcept>

namespace {

QString kod(int i)
{
    return QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0'));
}

// count identifier elements with text between some of them (no element,
// so no record), a few first names shared by many, and a note on every
// seventh.
QString subor(int count)
{
    static const char *const mena[] = {"Ján", "Eva", "Štefan"};
    QString xml = QStringLiteral("<Identifikatory>");
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 50)
            xml += QStringLiteral("medzi");
        xml += QStringLiteral("<Id><Kod>%1</Kod><Pc>%2</Pc><Meno>%3</Meno>%4</Id>")
                   .arg(kod(i).toUpper())
                   .arg(i)
                   .arg(QString::fromUtf8(mena[i % 3]))
                   .arg(i % 7 ? QString() : QStringLiteral("<Poznamky>a\nb</Poznamky>"));
    }
    return xml + QStringLiteral("</Identifikatory>");
}

std::vector<XmlUzol> prvky(const XmlDokument &doc)
{
    std::vector<XmlUzol> out;
    for (XmlUzol e = doc.firstChild().firstChild(); !e.isNull(); e = e.nextSibling())
        if (e.isElement())
            out.push_back(e);
    return out;
}

} // namespace

class TestStavbaZaznamov : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyRecordInDocumentOrder_data();
    void everyRecordInDocumentOrder();
    void finishesWhileThePoolIsBusy();
    void failedHandOverWaitsForTheOtherThreads();
};

void TestStavbaZaznamov::everyRecordInDocumentOrder_data()
{
    QTest::addColumn<int>("count");
    // Around one batch, one thread's share and one hand-over run, and
    // large enough for every thread to take many batches.
    for (int n : {0, 1, 63, 64, 65, 255, 256, 513, 1000, 20000})
        QTest::addRow("%d", n) << n;
}

void TestStavbaZaznamov::everyRecordInDocumentOrder()
{
    QFETCH(int, count);
    XmlDokument doc;
    QVERIFY(doc.loadXML(subor(count)));
    const std::vector<XmlUzol> elementy = prvky(doc);
    QCOMPARE(int(elementy.size()), count);

    std::vector<IdentifikatorPtr> got;
    StavbaZaznamov::postavit(elementy, [&](size_t prvy, std::vector<IdentifikatorPtr> &zaznamy) {
        // Runs come one after another, each right after the one before.
        QCOMPARE(prvy, got.size());
        QVERIFY(!zaznamy.empty());
        for (IdentifikatorPtr &z : zaznamy)
            got.push_back(std::move(z));
    });
    QCOMPARE(int(got.size()), count);
    for (int i = 0; i < count; ++i) {
        QVERIFY2(got[size_t(i)], qPrintable(QString::number(i)));
        // The same record as one read alone from its element.
        claIdentifikator sam;
        QVERIFY(sam.ParseXml(elementy[size_t(i)]));
        const claIdentifikator &z = *got[size_t(i)];
        QCOMPARE(z.KodIdentifikatoraLCase(), kod(i));
        QCOMPARE(z.PoradoveCisloPreDanePriezvisko(), i);
        QCOMPARE(z.Meno(), sam.Meno());
        QCOMPARE(z.Poznamky(), sam.Poznamky());
        QCOMPARE(z.Poznamky().isEmpty(), i % 7 != 0);
    }
}

// With every thread of the pool held by other work, the caller builds the
// records itself rather than wait for a thread.
void TestStavbaZaznamov::finishesWhileThePoolIsBusy()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore spustene;
    QSemaphore uvolnit;
    const int vlakna = pool->maxThreadCount();
    for (int i = 0; i < vlakna; ++i)
        pool->start([&] {
            spustene.release();
            uvolnit.acquire();
        });
    QVERIFY(spustene.tryAcquire(vlakna, 60000));
    QCOMPARE(pool->activeThreadCount(), vlakna);

    XmlDokument doc;
    QVERIFY(doc.loadXML(subor(5000)));
    size_t spolu = 0;
    StavbaZaznamov::postavit(prvky(doc), [&](size_t prvy, std::vector<IdentifikatorPtr> &zaznamy) {
        QCOMPARE(prvy, spolu);
        spolu += zaznamy.size();
    });
    QCOMPARE(spolu, size_t(5000));
    uvolnit.release(vlakna);
    QVERIFY(pool->waitForDone(60000));
}

// A failure where the records are handed over leaves through the caller,
// after the other threads have stopped reading the document: it is freed
// next (the sanitizer build sees any read after that).
void TestStavbaZaznamov::failedHandOverWaitsForTheOtherThreads()
{
    auto doc = std::make_unique<XmlDokument>();
    QVERIFY(doc->loadXML(subor(20000)));
    int behy = 0;
    bool chyba = false;
    try {
        StavbaZaznamov::postavit(prvky(*doc), [&](size_t, std::vector<IdentifikatorPtr> &) {
            ++behy;
            throw std::runtime_error("plné");
        });
    } catch (const std::runtime_error &e) {
        chyba = QByteArray(e.what()) == "plné";
    }
    QVERIFY(chyba);
    QCOMPARE(behy, 1);
    doc.reset();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
}

QTEST_GUILESS_MAIN(TestStavbaZaznamov)
#include "test_StavbaZaznamov.moc"
