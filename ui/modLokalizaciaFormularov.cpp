/*
 * Translates the visible texts of a form in place by passing them through LokalizujText. The form
 * caption goes first, then each descendant widget's caption, title and tool tip by type, and
 * finally each menu bar's actions and submenus, recursively.
 */
#include "ui/modLokalizaciaFormularov.h"

#include "platform/modLokalizacia2_0.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

void translateTexts(QWidget *w)
{
    // Every handled widget type has its tool tip translated as well.
    auto tip = [w] { w->setToolTip(LokalizujText(w->toolTip())); };
    if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(LokalizujText(l->text()));
        tip();
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(LokalizujText(b->text()));
        tip();
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        g->setTitle(LokalizujText(g->title()));
        tip();
    } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
               || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w)) {
        tip();
    } else if (qobject_cast<QListView *>(w)) {
        tip(); // list boxes; multi-column list views set their texts themselves
    }
}

void translateMenu(QMenu *menu)
{
    // Submenus are handled by recursion, so nested menus get their titles and actions translated
    // at every depth.
    menu->setTitle(LokalizujText(menu->title()));
    const auto actions = menu->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            translateMenu(a->menu());
        else
            a->setText(LokalizujText(a->text()));
    }
}

} // namespace

void LokalizujFormular(QWidget *form)
{
    // A null form is ignored.
    if (!form)
        return;
    form->setWindowTitle(LokalizujText(form->windowTitle()));
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Menus are found as child widgets too; they are skipped here because the menu bar walk
        // below translates them.
        if (qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w))
            continue;
        translateTexts(w);
    }
    const auto bars = form->findChildren<QMenuBar *>();
    for (QMenuBar *bar : bars) {
        const auto actions = bar->actions();
        for (QAction *a : actions) {
            if (a->menu())
                translateMenu(a->menu());
            else if (!a->isSeparator())
                a->setText(LokalizujText(a->text()));
        }
    }
}
