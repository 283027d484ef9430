#include "platform/UiDialogs.h"
#include "ui/claCentrovanieDialogov.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A parent window away from the screen's corner and centre (the offscreen
// screen is 800 x 600).
std::unique_ptr<QMainWindow> hlavneOkno()
{
    auto w = std::make_unique<QMainWindow>();
    w->setGeometry(230, 150, 480, 360);
    w->show();
    return w;
}

// Where the dialog's centre lies off the window's centre.
QPoint odchylka(const QWidget *dialog, const QWidget *okno)
{
    return dialog->frameGeometry().center() - okno->frameGeometry().center();
}

bool blizko(QPoint p) { return qAbs(p.x()) <= 3 && qAbs(p.y()) <= 3; }

// Runs fn on the next modal window that appears, then closes it.
void priZobrazeni(std::function<void(QWidget *)> fn)
{
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, fn] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible())
            return;
        t->stop();
        t->deleteLater();
        fn(m);
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
    });
    t->start();
}

} // namespace

class TestClaCentrovanieDialogov : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { UiDialogs::setMessageHandler({}); }

    // A dialog whose own window is not on screen yet (a port asked for while
    // a window loads) opens over the window that is.
    void dialogOverAWindowNotShownYet_data()
    {
        QTest::addColumn<int>("hlbka"); // hidden windows between the dialog and the main window
        QTest::addColumn<bool>("modalne");
        QTest::newRow("parent shown") << 0 << true;
        QTest::newRow("parent loading") << 1 << true;
        QTest::newRow("two windows loading") << 2 << true;
        QTest::newRow("parent loading, not modal") << 1 << false;
    }
    void dialogOverAWindowNotShownYet()
    {
        QFETCH(int, hlbka);
        QFETCH(bool, modalne);
        auto okno = hlavneOkno();
        QVERIFY(QTest::qWaitForWindowExposed(okno.get()));
        QWidget *rodic = okno.get();
        // The first hidden window owns the others.
        std::unique_ptr<QDialog> skryte;
        for (int i = 0; i < hlbka; ++i) {
            auto *d = new QDialog(rodic);
            d->resize(300, 200);
            if (!skryte)
                skryte.reset(d);
            rodic = d;
        }
        QDialog dialog(rodic);
        dialog.resize(240, 160);
        QPoint d;
        if (modalne) {
            priZobrazeni([&](QWidget *m) { d = odchylka(m, okno.get()); });
            dialog.exec();
        } else {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            d = odchylka(&dialog, okno.get());
        }
        QVERIFY2(blizko(d), qPrintable(QStringLiteral("off by %1,%2").arg(d.x()).arg(d.y())));
    }

    // Message boxes, also those asked by a window that is still loading or
    // with no window named at all, open over the window on screen.
    void messageBoxOverItsWindow_data()
    {
        QTest::addColumn<int>("rodic"); // 0 the main window, 1 a window loading, 2 none
        QTest::newRow("over the main window") << 0;
        QTest::newRow("asked by a window loading") << 1;
        QTest::newRow("no window named") << 2;
    }
    void messageBoxOverItsWindow()
    {
        QFETCH(int, rodic);
        auto okno = hlavneOkno();
        QVERIFY(QTest::qWaitForWindowExposed(okno.get()));
        okno->activateWindow();
        QDialog nacitava(okno.get());
        QWidget *kto = rodic == 0 ? okno.get() : rodic == 1 ? static_cast<QWidget *>(&nacitava) : nullptr;
        QPoint d(1000, 1000);
        bool sprava = false;
        priZobrazeni([&](QWidget *m) {
            sprava = qobject_cast<QMessageBox *>(m) != nullptr;
            d = odchylka(m, okno.get());
        });
        UiDialogs::message(QStringLiteral("Port /dev/ttyUSB0 neexistuje. Je zariadenie pripojené?"), UiDialogs::Ok,
                           UiDialogs::Exclamation, UiDialogs::None, kto);
        QVERIFY(sprava);
        QVERIFY2(blizko(d), qPrintable(QStringLiteral("off by %1,%2").arg(d.x()).arg(d.y())));
    }

    // A dialog shown again (a kept dialog) is placed again over its window,
    // which may have moved in between.
    void shownAgainFollowsTheWindow()
    {
        auto okno = hlavneOkno();
        QVERIFY(QTest::qWaitForWindowExposed(okno.get()));
        QDialog dialog(okno.get());
        dialog.resize(200, 120);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(blizko(odchylka(&dialog, okno.get())));
        dialog.hide();
        okno->move(okno->pos() + QPoint(-180, 60));
        QTRY_COMPARE(okno->pos(), QPoint(48, 208));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint d = odchylka(&dialog, okno.get());
        QVERIFY2(blizko(d), qPrintable(QStringLiteral("off by %1,%2").arg(d.x()).arg(d.y())));
    }

    // A dialog larger than the room around its window stays on the screen.
    void keptOnTheScreen()
    {
        const QRect plocha = QGuiApplication::primaryScreen()->availableGeometry();
        QMainWindow okno;
        okno.setGeometry(plocha.left() + 10, plocha.top() + 10, 200, 150);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QDialog dialog(&okno);
        dialog.resize(600, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(plocha.contains(dialog.frameGeometry()));
    }

    // A dialog that placed itself keeps its place.
    void explicitPlaceIsKept()
    {
        auto okno = hlavneOkno();
        QVERIFY(QTest::qWaitForWindowExposed(okno.get()));
        QDialog dialog(okno.get());
        dialog.resize(200, 120);
        dialog.move(50, 40);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.pos(), QPoint(50, 40));
    }

    void anchor()
    {
        auto okno = hlavneOkno();
        QVERIFY(QTest::qWaitForWindowExposed(okno.get()));
        QDialog nacitava(okno.get());
        QDialog dialog(&nacitava);
        QCOMPARE(claCentrovanieDialogov::Kotva(&dialog), static_cast<QWidget *>(okno.get()));
        nacitava.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nacitava));
        QCOMPARE(claCentrovanieDialogov::Kotva(&dialog), static_cast<QWidget *>(&nacitava));
    }
};

QTEST_MAIN(TestClaCentrovanieDialogov)
#include "test_claCentrovanieDialogov.moc"
