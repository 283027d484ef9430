#include "app/claPrikazovyRiadok.h"
#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "app/modSpustenie.h"
#include "platform/TerminationSignals.h"
#include "ui/frmMain.h"

#include <QApplication>

#include <cstdio>

namespace {

// --help, --version and a wrong command line need no window and no display.
int vypisatAUkoncit(int argc, char *argv[], const QStringList &argumenty)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tebo"));
    NacitajLokalizaciu(UrcitAdresarAplikacie(argumenty) + QStringLiteral("lokalizacia.txt"));
    // Read again so its messages come in the user's language.
    const claPrikazovyRiadok riadok(argumenty);
    switch (riadok.akcia()) {
    case claPrikazovyRiadok::Pomoc:
        std::fputs(claPrikazovyRiadok::TextPomoci().toLocal8Bit().constData(), stdout);
        return 0;
    case claPrikazovyRiadok::Verzia:
        std::fputs(claPrikazovyRiadok::TextVerzie().toLocal8Bit().constData(), stdout);
        return 0;
    default:
        std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(NazovProgramu()), riadok.TextChyby().toLocal8Bit().constData(),
                     LokalizujText(QStringLiteral("Pomoc: ~!1 --help"), {NazovProgramu()}).toLocal8Bit().constData());
        return 2;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    TerminationSignals::install();
    QStringList argumenty;
    for (int i = 0; i < argc; ++i)
        argumenty << QString::fromLocal8Bit(argv[i]);
    if (claPrikazovyRiadok(argumenty).akcia() != claPrikazovyRiadok::Spustit)
        return vypisatAUkoncit(argc, argv, argumenty);

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tebo"));
    app.setDesktopFileName(QStringLiteral("tebo"));
    app.setWindowIcon(frmMain::IkonaProgramu());

    Main(app.arguments());

    // Ended from outside: the same path as closing the window, with its
    // question about unsaved changes; a second signal while it is open ends
    // the program at once. Listening starts once the window stands, so a
    // signal that came during the start waits for the event loop.
    TerminationSignals signaly;
    QObject::connect(&signaly, &TerminationSignals::requested, &app, [] {
        TerminationSignals::restoreDefaults();
        QApplication::closeAllWindows();
        TerminationSignals::install();
    });
    return app.exec();
}
