// tebo-texty: every text of tebo that passes through the localization, as a
// starting point for translators and as the check of a translation file.
//
//   tebo-texty [--source DIR] [--translation FILE] [--output FILE]
//       Writes one line per text in lokalizacia.txt form (Windows-1250,
//       CR LF): the Slovak text, a TAB, and its translation from FILE when
//       given (empty otherwise).
//   tebo-texty [--source DIR] --check FILE
//       Lists the texts FILE lacks, its lines that match no text any more,
//       translations that drop a ~!N parameter, and lines the program
//       cannot use; exit status 1 when there is any.
//
// Texts come from the windows in ui/modZoznamOkien.cpp (each is built and
// translated; a new window joins there with one line, Okno<frmNovy>(),),
// from the report window, and from the source under DIR (default: the
// source tree this tool was built from): string literals handed to
// LokalizujText(...) and literals marked NA_PREKLAD(...), which is how a
// text that reaches LokalizujText through a variable joins the list.

#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "app/modTextyNaPreklad.h"
#include "platform/UiDialogs.h"
#include "platform/Win1250Codec.h"
#include "ui/modZoznamOkien.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int chyba(const QString &text)
{
    std::fprintf(stderr, "tebo-texty: %s\n", text.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The windows are built but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists every text of tebo that passes through the localization."));
    parser.addHelpOption();
    const QCommandLineOption zdroj(QStringLiteral("source"), QStringLiteral("Source tree to scan."),
                                   QStringLiteral("DIR"), QStringLiteral(TEBO_SOURCE_DIR));
    const QCommandLineOption preklad(QStringLiteral("translation"),
                                     QStringLiteral("Translation file whose lines fill in the translations."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption kontrola(QStringLiteral("check"), QStringLiteral("Translation file to check."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption vystup(QStringLiteral("output"), QStringLiteral("Write the list here instead of stdout."),
                                    QStringLiteral("FILE"));
    parser.addOptions({zdroj, preklad, kontrola, vystup});
    parser.process(app);

    const QString korenZdrojov = parser.value(zdroj);
    if (!QFile::exists(korenZdrojov + QStringLiteral("/platform/modLokalizacia2_0.cpp")))
        return chyba(QStringLiteral("%1 is not the source tree of tebo (use --source DIR)").arg(korenZdrojov));

    // A scratch application folder: no translation loaded, settings written
    // by the windows go nowhere that matters, and no question waits.
    QTemporaryDir docasny;
    if (!docasny.isValid())
        return chyba(QStringLiteral("no scratch folder: %1").arg(docasny.errorString()));
    PripravitAplikaciu(docasny.path());
    UiDialogs::setMessageHandler([](const UiDialogs::MessageRequest &) { return UiDialogs::AnswerCancel; });
    UiDialogs::setFileHandler([](const UiDialogs::FileRequest &) { return UiDialogs::FileResult(); });

    QStringList chyby;
    QList<TextNaPreklad> texty = TextyOkien(&chyby);
    texty += TextyZoZdrojov(korenZdrojov);
    texty = BezOpakovani(texty);
    for (const QString &c : chyby)
        chyba(c);
    QStringList zoznam;
    for (const TextNaPreklad &t : texty)
        zoznam << t.text;

    if (parser.isSet(kontrola)) {
        QFile f(parser.value(kontrola));
        if (!f.open(QIODevice::ReadOnly))
            return chyba(QStringLiteral("%1: %2").arg(f.fileName(), f.errorString()));
        const VysledokKontroly v = SkontrolovatPreklad(zoznam, f.readAll());
        if (!v.v_poriadku()) {
            std::fprintf(stdout, "%s\n", v.popis().toUtf8().constData());
            return 1;
        }
        return chyby.isEmpty() ? 0 : 1;
    }

    QString tabulka;
    if (parser.isSet(preklad)) {
        if (!QFile::exists(parser.value(preklad)))
            return chyba(QStringLiteral("%1 does not exist").arg(parser.value(preklad)));
        tabulka = NacitatTabulkuPrekladu(parser.value(preklad));
    }
    QString out;
    for (const QString &t : zoznam) {
        const QString p = PrelozitPodlaTabulky(tabulka, t);
        out += t + QLatin1Char('\t') + (p == t && !tabulka.contains(QStringLiteral("\r\n") + t + QLatin1Char('\t')) ? QString() : p)
               + QStringLiteral("\r\n");
    }
    const QByteArray bajty = Win1250Codec::fromUnicode(out);
    if (parser.isSet(vystup)) {
        QFile f(parser.value(vystup));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bajty) != bajty.size())
            return chyba(QStringLiteral("%1: %2").arg(f.fileName(), f.errorString()));
    } else {
        std::fwrite(bajty.constData(), 1, size_t(bajty.size()), stdout);
    }
    return chyby.isEmpty() ? 0 : 1;
}
