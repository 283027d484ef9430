/*
 * Reads the command line once, in the constructor, into an action, an optional application folder
 * and at most one database file. Help and version stop the reading at once, and so does the first
 * bad argument, whose translated message chyba stores. Options the toolkit reads itself are
 * skipped, together with their value when they take one, so they reach Qt untouched. TextPomoci
 * and TextVerzie build the texts a caller prints for Pomoc and Verzia.
 */
#include "app/claPrikazovyRiadok.h"

#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Options the toolkit reads itself; they stay on the command line for it.
const char *const kVolbyQtSHodnotou[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-display", "-geometry", "-style", "-stylesheet", "-session", "-name", "-title",
    "-visual", "-qmljsdebugger"};
const char *const kVolbyQtBezHodnoty[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// Exact, case-sensitive match against one option table; the template takes the table's size from
// its type, so no separate count is kept.
template <size_t N>
bool patri(const QString &meno, const char *const (&zoznam)[N])
{
    for (const char *m : zoznam)
        if (meno == QLatin1String(m))
            return true;
    return false;
}

} // namespace

claPrikazovyRiadok::claPrikazovyRiadok(const QStringList &arguments)
{
    precitat(arguments);
}

void claPrikazovyRiadok::precitat(const QStringList &arguments)
{
    bool lenSubory = false;
    // Index 0 is the program itself. After "--" every argument, even one that starts with a dash,
    // is taken as a file name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!lenSubory && a == QLatin1String("--")) {
            lenSubory = true;
            continue;
        }
        // A lone "-" has size 1, so it is treated as a file name rather than an option.
        if (!lenSubory && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
                m_akcia = Pomoc;
                return;
            }
            if (a == QLatin1String("-v") || a == QLatin1String("--version")) {
                m_akcia = Verzia;
                return;
            }
            // Both "--appdir=DIR" and "--appdir DIR" are accepted; meno is the part before the
            // first '=', or the whole argument.
            const qsizetype rovnase = a.indexOf(QLatin1Char('='));
            const QString meno = rovnase < 0 ? a : a.left(rovnase);
            if (meno == QLatin1String("--appdir")) {
                if (rovnase >= 0)
                    m_adresarAplikacie = a.mid(rovnase + 1);
                else if (i + 1 < arguments.size())
                    m_adresarAplikacie = arguments[++i];
                // Catches "--appdir=" with nothing after it, "--appdir" as the last argument, and
                // an empty next argument; in the last case that argument has already been
                // consumed.
                if (m_adresarAplikacie.isEmpty())
                    return chyba(NA_PREKLAD(QStringLiteral("Voľba ~!1 potrebuje hodnotu.")), meno);
                continue;
            }
            // The toolkit takes its options with one dash or two.
            const QString menoQt = meno.startsWith(QLatin1String("--")) ? meno.mid(1) : meno;
            if (patri(menoQt, kVolbyQtSHodnotou)) {
                // Without '=' the next argument is the value and is skipped: for "-style Fusion",
                // i moves past "Fusion". Such an option as the last argument is an error.
                if (rovnase < 0 && ++i >= arguments.size())
                    return chyba(NA_PREKLAD(QStringLiteral("Voľba ~!1 potrebuje hodnotu.")), meno);
                continue;
            }
            // A flag written with a value, such as "-reverse=1", is not matched here and ends in
            // the unknown-option error.
            if (rovnase < 0 && patri(menoQt, kVolbyQtBezHodnoty))
                continue;
            return chyba(NA_PREKLAD(QStringLiteral("Neznáma voľba: ~!1")), a);
        }
        if (a.isEmpty())
            return chyba(NA_PREKLAD(QStringLiteral("Prázdny názov súboru.")), QString());
        // Only one file is accepted; a second non-option argument is an error, even when it names
        // the same file.
        if (!m_subor.isEmpty())
            return chyba(NA_PREKLAD(QStringLiteral("Nadbytočný argument: ~!1")), a);
        // Some launchers hand over a file URL instead of a path.
        const QUrl url(a);
        // Only text that literally begins with "file:" is converted, so a plain path that QUrl
        // also happens to parse stays as written.
        const QString cesta = url.isLocalFile() && a.startsWith(QLatin1String("file:")) ? url.toLocalFile() : a;
        // Made absolute against the current directory and then cleaned: "../a/./b.qz.xml" run from
        // /home/x becomes /home/a/b.qz.xml.
        m_subor = QDir::cleanPath(QFileInfo(cesta).absoluteFilePath());
    }
}

void claPrikazovyRiadok::chyba(const QString &text, const QString &parameter)
{
    // Every caller returns right after this, so the message kept is the first error met.
    m_akcia = Chyba;
    m_chyba = LokalizujText(text, {parameter});
}

QString claPrikazovyRiadok::TextPomoci()
{
    const QString nl = QStringLiteral("\n");
    struct Riadok {
        QString volba;
        QString popis;
    };
    const Riadok volby[] = {
        {LokalizujText(QStringLiteral("--appdir ADRESÁR")),
         LokalizujText(QStringLiteral("adresár aplikácie (nastavenia, šablóny protokolov, lokalizácia)"))},
        {QStringLiteral("-h, --help"), LokalizujText(QStringLiteral("vypíše túto pomoc a skončí"))},
        {QStringLiteral("-v, --version"), LokalizujText(QStringLiteral("vypíše verziu a skončí"))},
    };
    // Width of the longest option text, so each description starts two spaces after the widest
    // option.
    int sirka = 0;
    for (const Riadok &r : volby)
        sirka = std::max(sirka, int(r.volba.size()));
    QString t = LokalizujText(QStringLiteral("Použitie: ~!1 [VOĽBY] [SÚBOR.qz.xml]"), {NazovProgramu()}) + nl + nl
                + LokalizujText(QStringLiteral("Otvorí databázový súbor SÚBOR, inak naposledy otvorený súbor.")) + nl + nl
                + LokalizujText(QStringLiteral("Voľby:")) + nl;
    for (const Riadok &r : volby)
        t += QStringLiteral("  ") + r.volba.leftJustified(sirka + 2) + r.popis + nl;
    t += nl + LokalizujText(QStringLiteral("Premenná prostredia TEBO_APPDIR určuje adresár aplikácie, ak chýba voľba --appdir."))
         + nl;
    return t;
}

QString claPrikazovyRiadok::TextVerzie()
{
    // Built from the compile-time version numbers, with a trailing newline for direct printing.
    return NazovProgramu() + QLatin1Char(' ') + QString::number(TEBO_VERSION_MAJOR) + QLatin1Char('.')
           + QString::number(TEBO_VERSION_MINOR) + QLatin1Char('\n');
}
