/*
 * Drives the device-comparison window modally and checks what it shows for a claPorovnanieZoznamov
 * result. Each test fills a colKolekciaIdentifikatorov database, runs Porovnat with the device's
 * code list and the count the device announced, and opens the window with Zobrazit. A ModalScript
 * callback runs while the window is open. It copies the widgets' state into an Obraz through
 * precitat and then closes the window by a button, or reads the window directly and calls reject.
 * The assertions run after Zobrazit returns, on the snapshot and on Zobrazit's result.
 */
#include "app/modMain.h"
#include "model/claPorovnanieZoznamov.h"
#include "model/modDowCRC.h"
#include "ui/claModelZoznamuIdentifikatorov.h"
#include "ui/frmPorovnanieSoZariadenim.h"

#include "AppDir.h"
#include "DialogScript.h"
#include "ModalScript.h"
#include "PlatneKody.h"

#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

namespace {

using P = claPorovnanieZoznamov;
using M = claModelZoznamuIdentifikatorov;

// Lets the tests write small integers for codes; every code the comparison sees comes from
// PlatnyKod, so the lists compare the same strings.
QString K(int n)
{
    return PlatnyKod(quint64(n));
}

// What the window showed, read while it was open.
struct Obraz {
    QMap<QString, QString> texty;          // label name -> text
    QMap<QString, bool> viditelne;         // widget name -> visible
    QMap<QString, QStringList> kody;       // list name -> codes in shown order
    QMap<QString, QStringList> priezviska; // list name -> surnames
    QStringList cervene;                   // lists whose rows are all red
    QStringList skryteStlpce;              // of the risk list
    bool poslatPovolene = false;
    QString stylNadpisuRizika;
};

// Must run inside the ModalScript callback: isVisible is only meaningful while the window is
// shown. Labels and tree views are keyed by objectName, so each named widget appears once in the
// maps.
Obraz precitat(frmPorovnanieSoZariadenim *d)
{
    Obraz o;
    for (QLabel *l : d->findChildren<QLabel *>()) {
        o.texty[l->objectName()] = l->text();
        o.viditelne[l->objectName()] = l->isVisible();
    }
    for (QTreeView *t : d->findChildren<QTreeView *>()) {
        o.viditelne[t->objectName()] = t->isVisible();
        const QAbstractItemModel *m = t->model();
        // Starts true only when the list has rows, so an empty list never counts as red.
        bool cervene = m->rowCount() > 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            o.kody[t->objectName()] << m->index(r, M::StlpecIdentifikator).data().toString();
            o.priezviska[t->objectName()] << m->index(r, M::StlpecPriezvisko).data().toString();
            const QVariant farba = m->index(r, M::StlpecIdentifikator).data(Qt::ForegroundRole);
            // A row keeps the list red only if the identifier column carries a QBrush foreground
            // of exactly 255,0,0; any other colour, or no brush at all, clears the flag.
            cervene = cervene && farba.canConvert<QBrush>() && farba.value<QBrush>().color() == QColor(255, 0, 0);
        }
        if (cervene)
            o.cervene << t->objectName();
        // Hidden columns are gathered only for the risk list, by header text and in column order.
        if (t->objectName() == QLatin1String("lstStrateneNaZariadeni"))
            for (int c = 0; c < m->columnCount(); ++c)
                if (t->isColumnHidden(c))
                    o.skryteStlpce << m->headerData(c, Qt::Horizontal).toString();
    }
    o.poslatPovolene = d->findChild<QPushButton *>(QStringLiteral("cmdPoslat"))->isEnabled();
    o.stylNadpisuRizika = d->findChild<QLabel *>(QStringLiteral("lblStrateneNaZariadeni"))->styleSheet();
    return o;
}

} // namespace

class TestFrmPorovnanieSoZariadenim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test.
    void initTestCase() { DowCRCInit(); }
    // Each test gets a fresh application directory held in m_dir.
    void init() { QVERIFY(freshAppDir(m_dir)); }

    void threeGroupsWithTheirOwners()
    {
        colKolekciaIdentifikatorov db;
        db.Add(K(1), false, 0, QString(), QString(), QString(), QStringLiteral("Ján"), QStringLiteral("Novák"));
        db.Add(K(2), false, 0, QString(), QStringLiteral("2"), QString(), QStringLiteral("Eva"), QStringLiteral("Varga"));
        db.Add(K(3), true, 0, QString(), QString(), QString(), QStringLiteral("Peter"), QStringLiteral("Kováč"));
        db.Add(K(4), true, 0, QString(), QString(), QString(), QStringLiteral("Anna"), QStringLiteral("Adamcová"));
        db.Add(K(5), false, 0, QString(), QString(), QString(), QString(), QStringLiteral("Bielik"));
        // Traced: K(1) and K(5) are in the database, not lost, and on the device, which gives 2
        // agreeing. K(2) is absent from the device, giving 1 missing. K(3) and K(4) are flagged
        // lost yet present, giving a risk of 2. K(8) and K(9) are not in the database, giving 2
        // unknown. The total on the device is 6, matching the announced 6.
        P p;
        // 1 agrees, 2 is missing, 3 and 4 are lost but on the device, 8 and 9 unknown.
        p.Porovnat(db, {K(9), K(3), K(1), K(8), K(4), K(5)}, 6);

        DialogScript dlg;
        ModalScript<frmPorovnanieSoZariadenim> script;
        Obraz o;
        script.then([&](frmPorovnanieSoZariadenim *d) {
            o = precitat(d);
            d->findChild<QPushButton *>(QStringLiteral("cmdZatvorit"))->click();
        });
        frmPorovnanieSoZariadenim w;
        // Closing with cmdZatvorit means send was not chosen, so Zobrazit returns false.
        QVERIFY(!w.Zobrazit(p));
        QCOMPARE(script.shown(), 1);
        // The window opened no message box of its own.
        QVERIFY(dlg.messages.isEmpty());

        QCOMPARE(o.texty.value("lblStrateneNaZariadeni"),
                 QStringLiteral("Bezpečnostné riziko: stratené identifikátory na zariadení: 2"));
        QCOMPARE(o.texty.value("lblNaZariadeniNieVDatabaze"), QStringLiteral("Na zariadení, ale nie v databáze: 2"));
        QCOMPARE(o.texty.value("lblVDatabazeNieNaZariadeni"), QStringLiteral("V databáze, ale nie na zariadení: 1"));
        QCOMPARE(o.texty.value("lblZhodne"), QStringLiteral("Zhodných identifikátorov: 2, na zariadení spolu: 6"));
        QCOMPARE(o.texty.value("lblVysledok"), QStringLiteral("Zoznam zariadenia sa líši od databázy."));
        // Lists in the main window's default order: by owner, a code without one by the code.
        QCOMPARE(o.kody.value("lstStrateneNaZariadeni"), (QStringList{K(4), K(3)}));
        QCOMPARE(o.priezviska.value("lstStrateneNaZariadeni"), (QStringList{"Adamcová", "Kováč"}));
        QCOMPARE(o.kody.value("lstNaZariadeniNieVDatabaze"), (QStringList{K(8), K(9)}));
        QCOMPARE(o.priezviska.value("lstNaZariadeniNieVDatabaze"), (QStringList{"", ""}));
        QCOMPARE(o.kody.value("lstVDatabazeNieNaZariadeni"), QStringList{K(2)});
        QCOMPARE(o.priezviska.value("lstVDatabazeNieNaZariadeni"), QStringList{"Varga"});
        for (const char *n : {"lstStrateneNaZariadeni", "lstNaZariadeniNieVDatabaze", "lstVDatabazeNieNaZariadeni",
                              "lblRiziko"})
            QVERIFY2(o.viditelne.value(QLatin1String(n)), n);
        // The announced count equals the received count, so the incompleteness note stays hidden.
        QVERIFY(!o.viditelne.value("lblNeuplne"));
        // The risk stands out: its heading and its rows are red, the others' rows are not.
        QCOMPARE(o.cervene, QStringList{"lstStrateneNaZariadeni"});
        QVERIFY(o.stylNadpisuRizika.contains(QStringLiteral("color")));
        QCOMPARE(o.texty.value("lblRiziko"),
                 QStringLiteral("Tieto kľúče sú v databáze označené ako stratené, ale dvere ich stále otvárajú. "
                                "Pošlite zoznam identifikátorov na zariadenie."));
        // Hidden columns as precitat reads them from the risk list's header.
        QCOMPARE(o.skryteStlpce, (QStringList{"Stratený", "suhrn"}));
        QVERIFY(o.poslatPovolene);
    }

    // The database has K(1) and K(2), neither lost. The first row leaves K(2) off the device. The
    // second sends both with a matching count. The third sends both but announces 3, so only the
    // count shows the lists may differ.
    void sendIsOfferedWhenTheListsDiffer_data()
    {
        QTest::addColumn<QStringList>("zariadenie");
        QTest::addColumn<int>("ohlasene");
        QTest::addColumn<bool>("povolene");
        QTest::addColumn<QString>("vysledok");
        QTest::addColumn<bool>("neuplne");
        QTest::addColumn<bool>("zoznamy"); // the group lists are shown
        const QString lisi = QStringLiteral("Zoznam zariadenia sa líši od databázy.");
        QTest::newRow("they differ") << QStringList{K(1)} << 1 << true << lisi << false << true;
        QTest::newRow("they agree")
            << QStringList{K(1), K(2)} << 2 << false
            << QStringLiteral("Zariadenie obsahuje presne identifikátory databázy, ktoré nie sú stratené.") << false
            << false;
        // No group differs, so the group lists stay hidden, yet send is still enabled and the
        // result text reports a difference.
        QTest::newRow("a short list that seems to agree")
            << QStringList{K(1), K(2)} << 3 << true << lisi << true << false;
    }

    void sendIsOfferedWhenTheListsDiffer()
    {
        QFETCH(QStringList, zariadenie);
        QFETCH(int, ohlasene);
        QFETCH(bool, povolene);
        QFETCH(QString, vysledok);
        QFETCH(bool, neuplne);
        QFETCH(bool, zoznamy);
        colKolekciaIdentifikatorov db;
        db.Add(K(1), false, 0, QString(), QString(), QString(), QString(), QStringLiteral("Novák"));
        db.Add(K(2), false, 0, QString(), QString(), QString(), QString(), QStringLiteral("Varga"));
        P p;
        p.Porovnat(db, zariadenie, ohlasene);

        ModalScript<frmPorovnanieSoZariadenim> script;
        Obraz o;
        script.then([&](frmPorovnanieSoZariadenim *d) {
            o = precitat(d);
            auto *poslat = d->findChild<QPushButton *>(QStringLiteral("cmdPoslat"));
            (poslat->isEnabled() ? poslat : d->findChild<QPushButton *>(QStringLiteral("cmdZatvorit")))->click();
        });
        frmPorovnanieSoZariadenim w;
        // The window answers whether the send was chosen; the send command asks its own question.
        QCOMPARE(w.Zobrazit(p), povolene);
        // The enabled state is read from the snapshot taken before any button was clicked.
        QCOMPARE(o.poslatPovolene, povolene);
        QCOMPARE(o.texty.value("lblVysledok"), vysledok);
        QCOMPARE(o.viditelne.value("lblNeuplne"), neuplne);
        if (neuplne)
            QCOMPARE(o.texty.value("lblNeuplne"),
                     QStringLiteral("Zariadenie ohlásilo 3 identifikátorov, prišlo 2; porovnanie nemusí byť úplné."));
        // Visibility of the missing-from-device list stands for the group lists as a whole.
        QCOMPARE(o.viditelne.value("lstVDatabazeNieNaZariadeni"), zoznamy);
        // No lost identifiers exist in these databases, so the risk list and its warning never
        // show.
        QVERIFY(!o.viditelne.value("lstStrateneNaZariadeni"));
        QVERIFY(!o.viditelne.value("lblRiziko"));
    }

    // An empty device list with an announced count of 0 puts all three identifiers in the
    // missing-from-device group. Owners Cyril, Adam and Boris belong to K(1), K(2) and K(3), so
    // the initial order by owner is K(2), K(3), K(1).
    void headerClickSortsAGroup()
    {
        colKolekciaIdentifikatorov db;
        for (int i = 1; i <= 3; ++i)
            db.Add(K(i), false, 0, QString(), QString(), QString(), QString(),
                   QStringList{"Cyril", "Adam", "Boris"}[i - 1]);
        P p;
        p.Porovnat(db, {}, 0);
        QStringList pred, po, naopak;
        ModalScript<frmPorovnanieSoZariadenim> script;
        script.then([&](frmPorovnanieSoZariadenim *d) {
            auto *t = d->findChild<QTreeView *>(QStringLiteral("lstVDatabazeNieNaZariadeni"));
            auto stlpec = [t] {
                QStringList s;
                for (int r = 0; r < t->model()->rowCount(); ++r)
                    s << t->model()->index(r, M::StlpecIdentifikator).data().toString();
                return s;
            };
            pred = stlpec();
            QHeaderView *h = t->header();
            // The click point lies 5 pixels into the identifier column's header section, at mid
            // height, so it hits that section rather than a border.
            const QPoint stred(h->sectionViewportPosition(M::StlpecIdentifikator) + 5, h->height() / 2);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, stred);
            po = stlpec();
            // A second click on the same section reverses the order.
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, stred);
            naopak = stlpec();
            // The window is closed directly; Zobrazit's result is not checked here.
            d->reject();
        });
        frmPorovnanieSoZariadenim w;
        w.Zobrazit(p);
        QCOMPARE(pred, (QStringList{K(2), K(3), K(1)})); // by owner
        QStringList kody{K(1), K(2), K(3)};
        // The expected order after the first click is plain string order of the codes, and its
        // reverse after the second.
        std::sort(kody.begin(), kody.end());
        QCOMPARE(po, kody);
        std::reverse(kody.begin(), kody.end());
        QCOMPARE(naopak, kody);
    }

private:
    // Holds the directory freshAppDir prepares for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestFrmPorovnanieSoZariadenim)
#include "test_frmPorovnanieSoZariadenim.moc"
