#include "app/modSpustenie.h"

#include "app/claPrikazovyRiadok.h"
#include "app/modMain.h"
#include "platform/UiDialogs.h"
#include "ui/UiDialogsQt.h"
#include "ui/frmMain.h"

#include <QIcon>

void Main(const QStringList &arguments)
{
    UiDialogsQt::install();
    const QString chyba = PripravitSpustenie(arguments);
    // Outside a desktop there is no icon theme; GNOME's, when installed,
    // gives the buttons one coherent set of pictures.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    auto *w = new frmMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!chyba.isEmpty())
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation);
    w->Zobrazit(claPrikazovyRiadok(arguments).Subor());
}
