/*
 * Builds a merge of two device objects that differ in one identifier's last field and in the
 * device password, which yields two conflicts, and shows the conflict dialog for it. Each data row
 * clicks buttons by object name in order and then checks whether the dialog closed accepted. It
 * also reads back, from the merge object, which side each conflict ended with. The table, the
 * radio buttons and OK all work on the conflicts the merge object holds, so that object must
 * outlive the dialog.
 */
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "model/claZlucenieDatabaz.h"
#include "ui/frmKonfliktyZlucenia.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The conflict dialog of a merge, offscreen.
class TestFrmKonfliktyZlucenia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void answers_data();
    void answers();

private:
    QTemporaryDir m_dir;
};

void TestFrmKonfliktyZlucenia::initTestCase()
{
    // The temporary folder becomes the application's folder once, before any row builds a dialog.
    PripravitAplikaciu(m_dir.path());
}

void TestFrmKonfliktyZlucenia::answers_data()
{
    QTest::addColumn<QStringList>("kliky"); // object names clicked, in order
    QTest::addColumn<bool>("prijate");
    QTest::addColumn<QString>("volby");     // per conflict: m mine, t theirs, - none
    // Theirs for row 0 and mine for row 1 gives "tm", one letter per conflict in conflict order.
    QTest::newRow("each chosen") << QStringList{"optIch0", "optMoje1", "ok"} << true << "tm";
    // With one conflict still undecided, OK leaves the dialog open, and the row's "--" shows that
    // no click stored a side.
    QTest::newRow("one left: OK does nothing") << QStringList{"optIch0", "ok"} << false << "--";
    QTest::newRow("all theirs") << QStringList{"cmdVsetkyIch", "ok"} << true << "tt";
    QTest::newRow("all mine, then one theirs") << QStringList{"cmdVsetkyMoje", "optIch1", "ok"} << true << "mt";
    // Cancel after choosing all theirs stores nothing, so a choice reaches the conflicts only when
    // the dialog is accepted.
    QTest::newRow("cancel") << QStringList{"cmdVsetkyIch", "cancel"} << false << "--";
}

void TestFrmKonfliktyZlucenia::answers()
{
    QFETCH(QStringList, kliky);
    QFETCH(bool, prijate);
    QFETCH(QString, volby);
    claZariadenie moje, ich;
    // The same code on both sides with a different last argument makes the identifier conflict;
    // the differing passwords below make the second one.
    moje.Identifikatory().Add(QStringLiteral("0000000000000001"), false, 0, {}, {}, {}, {}, QStringLiteral("Novák"));
    ich.Identifikatory().Add(QStringLiteral("0000000000000001"), false, 0, {}, {}, {}, {}, QStringLiteral("Nováková"));
    moje.setPmHeslo(QStringLiteral("a"));
    ich.setPmHeslo(QStringLiteral("b"));
    claZlucenieDatabaz zlucenie(nullptr, moje, ich);
    // The table checks below assume two conflicts: row 0 the identifier, row 1 a property of the
    // device.
    QCOMPARE(zlucenie.Konflikty().size(), size_t(2));

    frmKonfliktyZlucenia d(zlucenie);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *tabulka = d.findChild<QTableWidget *>(QStringLiteral("tabKonflikty"));
    QCOMPARE(tabulka->rowCount(), 2);
    QCOMPARE(tabulka->item(0, 0)->text(), QStringLiteral("0000000000000001"));
    QCOMPARE(tabulka->item(0, 1)->text(), QStringLiteral("Priezvisko"));
    QCOMPARE(d.findChild<QRadioButton *>(QStringLiteral("optMoje0"))->text(), QStringLiteral("Novák"));
    QCOMPARE(d.findChild<QRadioButton *>(QStringLiteral("optIch0"))->text(), QStringLiteral("Nováková"));
    QCOMPARE(tabulka->item(1, 0)->text(), QStringLiteral("Vlastnosti zariadenia"));
    QCOMPARE(tabulka->item(1, 1)->text(), QStringLiteral("Heslo"));
    auto *tlacidla = d.findChild<QDialogButtonBox *>();
    // OK starts disabled because no conflict has a side yet.
    QVERIFY(!tlacidla->button(QDialogButtonBox::Ok)->isEnabled());
    // A screenshot for a person to look at, when asked for.
    if (const QString dir = qEnvironmentVariable("TEBO_SCREENSHOT_DIR"); !dir.isEmpty() && kliky.size() == 3)
        d.grab().save(dir + QStringLiteral("/konflikty-zlucenia.png"));

    for (const QString &k : kliky) {
        if (k == QLatin1String("ok"))
            tlacidla->button(QDialogButtonBox::Ok)->click();
        else if (k == QLatin1String("cancel"))
            tlacidla->button(QDialogButtonBox::Cancel)->click();
        else
            d.findChild<QAbstractButton *>(k)->click();
    }
    // Being accepted is not enough: the dialog must also be hidden, so an OK click that left it
    // open would fail the rows that expect true.
    QCOMPARE(d.result() == QDialog::Accepted && !d.isVisible(), prijate);
    QString najdene;
    // One letter per conflict in the merge's order, the same form as the volby column, e.g. "tm".
    for (const auto &k : zlucenie.Konflikty())
        najdene += k.volba == claZlucenieDatabaz::Volba::Moje ? QLatin1Char('m')
                   : k.volba == claZlucenieDatabaz::Volba::Ich ? QLatin1Char('t')
                                                               : QLatin1Char('-');
    QCOMPARE(najdene, volby);
}

QTEST_MAIN(TestFrmKonfliktyZlucenia)
#include "test_frmKonfliktyZlucenia.moc"
