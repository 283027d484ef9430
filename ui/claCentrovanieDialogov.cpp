#include "ui/claCentrovanieDialogov.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>

namespace {
// Set on a dialog this class placed: its later shows are placed again,
// while a dialog that placed itself keeps its place.
const char *const kUmiestnene = "teboCentrovanyDialog";

bool naObrazovke(const QWidget *w)
{
    return w && w->isVisible() && !w->isMinimized();
}
} // namespace

void claCentrovanieDialogov::Nainstalovat()
{
    // The front end may be installed before the application object exists.
    QCoreApplication *const aplikacia = QCoreApplication::instance();
    if (!aplikacia) {
        static bool cakaNaAplikaciu = false;
        if (!cakaNaAplikaciu) {
            cakaNaAplikaciu = true;
            qAddPreRoutine(&claCentrovanieDialogov::Nainstalovat);
        }
        return;
    }
    // A program without widgets has no dialogs to place.
    if (!qobject_cast<QApplication *>(aplikacia))
        return;
    // One filter for the application object's life; a test program may
    // create a second application object later.
    static QPointer<claCentrovanieDialogov> filter;
    if (filter && filter->parent() == aplikacia)
        return;
    filter = new claCentrovanieDialogov(aplikacia);
    aplikacia->installEventFilter(filter);
}

QWidget *claCentrovanieDialogov::Kotva(const QWidget *dialog)
{
    for (QWidget *p = dialog->parentWidget(); p; p = p->parentWidget()) {
        p = p->window();
        if (naObrazovke(p))
            return p;
    }
    QWidget *aktivne = QApplication::activeWindow();
    if (aktivne != dialog && naObrazovke(aktivne))
        return aktivne;
    const auto okna = QApplication::topLevelWidgets();
    for (QWidget *w : okna)
        if (w != dialog && qobject_cast<QMainWindow *>(w) && naObrazovke(w))
            return w;
    return nullptr;
}

void claCentrovanieDialogov::Vycentrovat(QWidget *dialog)
{
    const QWidget *kotva = Kotva(dialog);
    if (!kotva)
        return;
    const QRect ramec = kotva->frameGeometry();
    const QSize velkost = dialog->frameGeometry().size().expandedTo(dialog->size());
    QRect ciel(QPoint(0, 0), velkost);
    ciel.moveCenter(ramec.center());
    if (const QScreen *obrazovka = kotva->screen()) {
        // A large dialog over a small window stays on the screen.
        const QRect plocha = obrazovka->availableGeometry();
        if (ciel.right() > plocha.right())
            ciel.moveRight(plocha.right());
        if (ciel.bottom() > plocha.bottom())
            ciel.moveBottom(plocha.bottom());
        if (ciel.left() < plocha.left())
            ciel.moveLeft(plocha.left());
        if (ciel.top() < plocha.top())
            ciel.moveTop(plocha.top());
    }
    dialog->move(ciel.topLeft());
    dialog->setProperty(kUmiestnene, true);
}

bool claCentrovanieDialogov::eventFilter(QObject *watched, QEvent *event)
{
    // Before the dialog's own showEvent: a dialog moved here is not placed
    // again by Qt over a parent that is not on screen.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && qobject_cast<QDialog *>(w)
            && (!w->testAttribute(Qt::WA_Moved) || w->property(kUmiestnene).toBool()))
            Vycentrovat(w);
    }
    return QObject::eventFilter(watched, event);
}
