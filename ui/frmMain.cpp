/*
 * Builds and runs the main window: a list of the current device database's identifiers, a strip of
 * command buttons above it, a panel at its right, menus whose actions the buttons share, and a
 * status bar with the door's state and the file watcher's notice. Most changes end by asking
 * m_timPrekresliIdentifikatory for a redraw; its timeout refills the model, sorts, sizes columns,
 * reselects a code and refreshes caption and counts. Edits reach a QUndoStack through
 * pripojitUpravy, which binds the stack to the current Zariadenie and clears it whenever that
 * object is replaced.
 */
#include "ui/frmMain.h"

#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modMain.h"
#include "app/modJazyk.h"
#include "app/modPomocnik.h"
#include "comm/frmKomunikacia.h"
#include "comm/frmNastavenia.h"
#include "model/claZariadenie.h"
#include "platform/ComponentFactory.h"
#include "platform/UiDialogs.h"
#include "app/claPoradieInstancie.h"
#include "platform/TeboClock.h"
#include "platform/WindowPlacement.h"
#include "ui/claDelegatZoznamuIdentifikatorov.h"
#include "ui/claModelZoznamuIdentifikatorov.h"
#include "model/claPreberaciProtokol.h"
#include "model/claDennik.h"
#include "ui/frmDennik.h"
#include "ui/claPrikazySuborov.h"
#include "ui/claTlacidloSObrazkom.h"
#include "ui/frmHladanieMain.h"
#include "ui/frmPorovnanieSoZariadenim.h"
#include "ui/frmVlastnostiIdentifikatora.h"
#include "ui/frmVlastnostiZariadenia.h"
#include "app/timPrekresliIdentifikatory.h"
#include "app/claStrataVsade.h"
#include "app/claUpravyDatabazy.h"
#include "comm/modKomunikacnyPort.h"
#include "ui/claKrokUpravy.h"
#include "app/claSledovanieDatabazy.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>
#include <QUndoView>

namespace {

// Design measures, in twips.
constexpr int kVyskaPasu = 1215;
// The panel's least width; at 96 dpi twipsX turns 1455 twips into 97 pixels.
constexpr int kSirkaPanelu = 1455;
// The design width of each strip button: 1395 twips is 93 pixels at 96 dpi, so nine buttons take
// 837 pixels.
constexpr int kSirkaTlacidlaPasu = 1395;
// The design height of each panel button, 89 pixels at 96 dpi.
constexpr int kVyskaTlacidlaPanelu = 1335;
// The starting width of the surname and name columns: 1440 twips is one logical inch, 96 pixels at
// 96 dpi.
constexpr int kPredvolenaSirkaStlpca = 1440;

// Section of the settings for the window geometry keys; the LAST_FILE key is written and read
// under the same section name spelled out.
const QString kSekcia = QStringLiteral("MAIN");

} // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(IkonaProgramu());
    m_timPrekresliIdentifikatory = new timPrekresliIdentifikatory(this);
    // The timer's timeout is the single place where the list is refilled.
    connect(m_timPrekresliIdentifikatory, &QTimer::timeout, this, &frmMain::timPrekresliIdentifikatory_Timer);
    // Built before vytvoritPrikazy, because several actions connect straight to its slots, and it
    // is handed the redraw timer it triggers after file commands.
    m_prikazy = new claPrikazySuborov(this, m_timPrekresliIdentifikatory, this);
    // The undo stack follows only the database it was bound to in pripojitUpravy; a stack left
    // from an earlier database must not set the change mark of the current one.
    m_zasobnik = new QUndoStack(this);
    // Undoing back to the saved state clears the change mark.
    connect(m_zasobnik, &QUndoStack::indexChanged, this, [this] {
        // The caption follows at the redraw each step asks for.
        if (m_zariadenieZasobnika.lock() == Zariadenie)
            Zariadenie->setZmenyBoli(!m_zasobnik->isClean());
        AktualizovatTextyUprav();
    });
    // cleanChanged can arrive without an index change, as after setClean on a save, so the menu
    // texts are refreshed on it too.
    connect(m_zasobnik, &QUndoStack::cleanChanged, this, &frmMain::AktualizovatTextyUprav);
    vytvoritPrikazy();
    pripojitUpravy();
    vytvoritMenu();
    vytvoritOvladacie();
    vytvoritSledovanie();
    resize(1000, 660);
}

frmMain::~frmMain()
{
    // The stack clears itself as it goes, and that must neither reach this
    // half-destroyed window nor mark the database as saved.
    m_zasobnik->disconnect(this);
    // Form_Unload guards itself with m_unloaded, so after a normal close this call does nothing;
    // when the window is destroyed without closing, it still stores the settings and closes the
    // database.
    Form_Unload();
    // Drops the callback that captures this window, so later database changes no longer push steps
    // onto a deleted stack.
    claUpravyDatabazy::Aktualne()->setPoZmene({});
    // Deleted here, while the window's members still exist, instead of later among the QObject
    // children.
    delete m_zasobnik;
}

QIcon frmMain::IkonaProgramu()
{
    // The picture of the desktop entry: a key before a door.
    QIcon icon;
    // Both sizes go into one QIcon, which chooses between them for each size asked for.
    for (const char *velkost : {"48", "128"})
        icon.addFile(QStringLiteral(":/tebo/tebo-%1.png").arg(QLatin1String(velkost)));
    return icon;
}

// Twips to pixels along x: 1440 twips to the logical inch, rounded to the nearest pixel; 1215
// twips at 96 dpi give 81.
int frmMain::twipsX(int twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

// The same along y with the vertical dpi, so a screen whose two dpi values differ keeps the
// design's proportions.
int frmMain::twipsY(int twips) const
{
    return qRound(twips * logicalDpiY() / 1440.0);
}

void frmMain::vytvoritPrikazy()
{
    // Creates one action, stores it in the member given by pointer, names it, and connects a slot
    // only when one is given; with nullptr the caller connects the action to m_prikazy instead.
    // Returns the action so klaves can add its keys.
    auto akcia = [this](QAction *frmMain::*pole, const char *meno, const char *text, void (frmMain::*slot)()) {
        auto *a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QLatin1String(meno));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        this->*pole = a;
        return a;
    };
    // A held key gives one command, not one per repeat.
    auto klaves = [](QAction *a, const QList<QKeySequence> &klavesy) {
        a->setShortcuts(klavesy);
        a->setAutoRepeat(false);
    };

    akcia(&frmMain::mnuNovaInstalacia, "mnuNovaInstalacia", "&Nová inštalácia", &frmMain::mnuNovaInstalacia_Click);
    klaves(akcia(&frmMain::mnuVolbaDatabazy, "mnuVolbaDatabazy", "&Voľba databázy",
                 &frmMain::cmdVolbaDatabazovehoSuboru_Click),
           {QKeySequence(Qt::CTRL | Qt::Key_O)});
    klaves(akcia(&frmMain::mnuSave, "mnuSave", "&Uložiť", &frmMain::cmdUlozit_Click),
           {QKeySequence(Qt::CTRL | Qt::Key_S)});
    akcia(&frmMain::mnuSaveAs, "mnuSaveAs", "Uložiť pod iným menom...", &frmMain::mnuSaveAs_Click);
    akcia(&frmMain::mnuNastaveniaAplikacie, "mnuNastaveniaAplikacie", "Nastavenie aplikácie",
          &frmMain::cmdNastavenieAplikacie_Click);
    // These four commands run entirely in claPrikazySuborov; the window has no slot of its own for
    // them.
    connect(akcia(&frmMain::mnuImportModulTav, "mnuImportModulTav", "&Import *.zm,*.am...", nullptr),
            &QAction::triggered, m_prikazy, &claPrikazySuborov::ImportKlucov);
    connect(akcia(&frmMain::mnuImportCsv, "mnuImportCsv", "Import zo súboru CSV...", nullptr), &QAction::triggered,
            m_prikazy, &claPrikazySuborov::ImportCsv);
    connect(akcia(&frmMain::mnuExportCsv, "mnuExportCsv", "Export do súboru CSV...", nullptr), &QAction::triggered,
            m_prikazy, &claPrikazySuborov::ExportCsv);
    connect(akcia(&frmMain::mnuImportIbtn, "mnuImportIbtn", "Import kľúčov iButton (*.ibtn)...", nullptr),
            &QAction::triggered, m_prikazy, &claPrikazySuborov::ImportIbtn);
    // Export goes through the window because it needs the list's selected codes.
    akcia(&frmMain::mnuExportIbtn, "mnuExportIbtn", "Export označených do súborov iButton (*.ibtn)...",
          &frmMain::ExportIbtn);
    connect(akcia(&frmMain::mnuZlucit, "mnuZlucit", "Zlúčiť s databázou…", nullptr), &QAction::triggered, m_prikazy,
            &claPrikazySuborov::ZlucitSDatabazou);
    // Quitting goes through the close path and its unsaved-changes question.
    klaves(akcia(&frmMain::mnuKoniec, "mnuKoniec", "&Koniec", &frmMain::mnuKoniec_Click),
           {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    akcia(&frmMain::mnuDennik, "mnuDennik", "Denník zmien...", &frmMain::mnuDennik_Click);
    akcia(&frmMain::mnuHistoriaIdentifikatora, "mnuHistoriaIdentifikatora", "História identifikátora",
          &frmMain::mnuHistoriaIdentifikatora_Click);
    akcia(&frmMain::mnuOznacitStrateny, "mnuOznacitStrateny", "Označiť ako stratený",
          &frmMain::mnuOznacitStrateny_Click);
    akcia(&frmMain::mnuOznacitNajdeny, "mnuOznacitNajdeny", "Označiť ako nájdený", &frmMain::mnuOznacitNajdeny_Click);
    // Undo and redo start disabled below; AktualizovatTextyUprav enables them and names the step
    // from the stack.
    klaves(akcia(&frmMain::mnuSpat, "mnuSpat", "Späť", &frmMain::mnuSpat_Click), {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    // Two shortcuts for redo, the second being undo's keys with Shift added.
    klaves(akcia(&frmMain::mnuZnova, "mnuZnova", "Znova", &frmMain::mnuZnova_Click),
           {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    akcia(&frmMain::mnuHistoriaUprav, "mnuHistoriaUprav", "História úprav...", &frmMain::mnuHistoriaUprav_Click);
    mnuSpat->setEnabled(false);
    mnuZnova->setEnabled(false);

    klaves(akcia(&frmMain::mnuPridatNovyIdentifikatorDoZoznamu, "mnuPridatNovyIdentifikatorDoZoznamu",
                 "Pridať nový identifikátor", &frmMain::cmdPridatIdentifikator_Click),
           {QKeySequence(Qt::Key_Insert)});
    akcia(&frmMain::mnuVlastnostiIdentifikatora, "mnuVlastnostiIdentifikatora", "Vlastnosti identifikátora",
          &frmMain::cmdVlastnostiIdentifikatora_Click);
    klaves(akcia(&frmMain::mnuVymazatIdentifikator, "mnuVymazatIdentifikator", "Vymazať identifikátor",
                 &frmMain::cmdVymazzatIdentifikator_Click),
           {QKeySequence(Qt::Key_Delete)});
    // The platform's own key bindings for copy, paste and find rather than fixed keys, so each
    // desktop's usual keys work.
    klaves(akcia(&frmMain::mnuKopirovatDoSchranky, "mnuKopirovatDoSchranky", "Kopírovať do schránky",
                 &frmMain::KopirovatDoSchranky),
           QKeySequence::keyBindings(QKeySequence::Copy));
    klaves(akcia(&frmMain::mnuVlozitZoSchranky, "mnuVlozitZoSchranky", "Vložiť zo schránky", nullptr),
           QKeySequence::keyBindings(QKeySequence::Paste));
    // Paste needs no selection, so it is not in prikazyVyberu and never disabled for lack of one.
    connect(mnuVlozitZoSchranky, &QAction::triggered, m_prikazy, &claPrikazySuborov::Vlozit);
    klaves(akcia(&frmMain::mnuHladanieIdentifikatora, "mnuHladanieIdentifikatora", "Hľadanie identifikátora",
                 &frmMain::cmdHladanieIdentifikatora_Click),
           QKeySequence::keyBindings(QKeySequence::Find));
    akcia(&frmMain::mnuPreberaciProtokol, "mnuPreberaciProtokol", "Vytlačiť preberací protokol...",
          &frmMain::mnuPreberaciProtokol_Click);

    akcia(&frmMain::mnuVlastnostiZariadenia, "mnuVlastnostiZariadenia", "Vlastnosti zariadenia",
          &frmMain::cmdVlastnostiZariadenia_Click);
    akcia(&frmMain::mnuPoslatIdentifikatoryNaZariadenie, "mnuPoslatIdentifikatoryNaZariadenie",
          "Poslať identifikátory", &frmMain::cmdPoslatIdentifikatoryNaZariadenie_Click);
    akcia(&frmMain::mnuPripravitPrenosovyCip, "mnuPripravitPrenosovyCip", "Pripraviť prenosový čip",
          &frmMain::cmdPripravitPrenosovyCip_Click);
    akcia(&frmMain::mnuNacitatIdentifikatoryZoZariadenia, "mnuNacitatIdentifikatoryZoZariadenia",
          "Načítať identifikátory", &frmMain::cmdNacitatIdentifikatoryZoZariadenia_Click);
    akcia(&frmMain::mnuPorovnatSoZariadenim, "mnuPorovnatSoZariadenim", "Porovnať so zariadením",
          &frmMain::cmdPorovnatSoZariadenim_Click);

    klaves(akcia(&frmMain::mnuPrirucka, "mnuPrirucka", "Príručka operátora", &frmMain::mnuPrirucka_Click),
           {QKeySequence(Qt::Key_F1)});
    akcia(&frmMain::mnuOPrograme, "mnuOPrograme", "O programe", &frmMain::mnuOPrograme_Click);
}

void frmMain::vytvoritMenu()
{
    auto menu = [this](const char *meno, const char *text) {
        QMenu *m = menuBar()->addMenu(QString::fromUtf8(text));
        m->setObjectName(QLatin1String(meno));
        return m;
    };
    // Separators get object names too, so they can be found by name like the items.
    auto ciara = [](QMenu *m, const char *meno) { m->addSeparator()->setObjectName(QLatin1String(meno)); };

    // Every action added here comes from vytvoritPrikazy, which must have run first to fill the
    // members.
    mnuSubor = menu("mnuSubor", "&Súbor");
    mnuSubor->addAction(mnuNovaInstalacia);
    ciara(mnuSubor, "mnuSuborLine1");
    mnuSubor->addAction(mnuVolbaDatabazy);
    ciara(mnuSubor, "mnuSuborLine2");
    mnuSubor->addActions({mnuSave, mnuSaveAs, mnuZlucit});
    ciara(mnuSubor, "mnuSuborLine4");
    mnuSubor->addActions({mnuNastaveniaAplikacie, mnuImportModulTav, mnuImportCsv, mnuExportCsv});
    mnuSubor->addActions({mnuImportIbtn, mnuExportIbtn});
    mnuSubor->addAction(mnuDennik);
    ciara(mnuSubor, "mnuSuborLine3");
    mnuSubor->addAction(mnuKoniec);

    mnuUpravy = menu("mnuUpravy", "Ú&pravy");
    mnuUpravy->addActions({mnuSpat, mnuZnova});
    ciara(mnuUpravy, "mnuUpravyLine1");
    mnuUpravy->addAction(mnuHistoriaUprav);

    mnuIdentifikator = menu("mnuIdentifikator", "&Identifikátor");
    mnuIdentifikator->addActions({mnuPridatNovyIdentifikatorDoZoznamu, mnuVlastnostiIdentifikatora,
                                  mnuVymazatIdentifikator});
    ciara(mnuIdentifikator, "mnuIdentifikatorLine2");
    mnuIdentifikator->addActions({mnuKopirovatDoSchranky, mnuVlozitZoSchranky, mnuHladanieIdentifikatora});
    mnuIdentifikator->addActions({mnuOznacitStrateny, mnuOznacitNajdeny, mnuHistoriaIdentifikatora});
    ciara(mnuIdentifikator, "mnuIdentifikatorLine1");
    mnuIdentifikator->addAction(mnuPreberaciProtokol);

    mnuZariadenie = menu("mnuZariadenie", "&Zariadenie");
    mnuZariadenie->addActions({mnuVlastnostiZariadenia, mnuPoslatIdentifikatoryNaZariadenie,
                               mnuPripravitPrenosovyCip, mnuNacitatIdentifikatoryZoZariadenia,
                               mnuPorovnatSoZariadenim});

    mnuPomocnik = menu("mnuPomocnik", "Pomocník");
    mnuPomocnik->addActions({mnuPrirucka, mnuOPrograme});
}

void frmMain::vytvoritOvladacie()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(central);
    // The state of the door this database belongs to, always in view.
    lblStavDveri = new QLabel(this);
    lblStavDveri->setObjectName(QStringLiteral("lblStavDveri"));
    lblStavDveri->setTextFormat(Qt::PlainText);
    // A permanent widget with stretch 1, so the door's state takes the free width of the status
    // bar.
    statusBar()->addPermanentWidget(lblStavDveri, 1);
    // No size grip: the permanent label reaches the window's right edge.
    statusBar()->setSizeGripEnabled(false);

    // Two plain containers, the strip and the panel; rozlozit gives them their layouts once the
    // buttons exist.
    picSuboroveMenu = new QWidget(central);
    picSuboroveMenu->setObjectName(QStringLiteral("picSuboroveMenu"));
    picMenuZariadenia = new QWidget(central);
    picMenuZariadenia->setObjectName(QStringLiteral("picMenuZariadenia"));

    // The command buttons: the strip's nine, then the panel's three, each
    // standing for its command's action.
    struct Tlacidlo {
        // The member that receives the created button.
        claTlacidloSObrazkom *frmMain::*pole;
        // The action the button stands for; its picture is set on the action below, so menu item
        // and button share it.
        QAction *frmMain::*akcia;
        // True puts the button in the strip, false in the panel.
        bool vPase;
        const char *meno;
        const char *text;
        const char *tip;
        const char *tema;                // picture of the desktop's icon theme
        QStyle::StandardPixmap vlastny; // the style's own picture
    };
    // Nine strip entries, then three panel entries; rozlozit lays them out by member, not by this
    // order.
    static const Tlacidlo tlacidla[] = {
        {&frmMain::cmdVolbaDatabazovehoSuboru, &frmMain::mnuVolbaDatabazy, true, "cmdVolbaDatabazovehoSuboru",
         "Voľba databázy", "Stlačte tlačidlo na voľbu databázového súboru", "document-open",
         QStyle::SP_DialogOpenButton},
        {&frmMain::cmdUlozit, &frmMain::mnuSave, true, "cmdUlozit", "Uložiť",
         "Stlačte tlačidlo ak si želáte uložiť databázový súbor", "document-save", QStyle::SP_DialogSaveButton},
        {&frmMain::cmdVlastnostiZariadenia, &frmMain::mnuVlastnostiZariadenia, true, "cmdVlastnostiZariadenia",
         "Vlastnosti zariadenia", "Stlačte tlačidlo na zobrazenie vlastností zariadenia", "computer",
         QStyle::SP_ComputerIcon},
        {&frmMain::cmdPoslatIdentifikatoryNaZariadenie, &frmMain::mnuPoslatIdentifikatoryNaZariadenie, true,
         "cmdPoslatIdentifikatoryNaZariadenie", "Poslať identifikátory na zariadenie",
         "Stlačte tlačidlo, ak si želáte poslať identifikátory na zariadenie", "network-transmit",
         QStyle::SP_ArrowUp},
        {&frmMain::cmdPripravitPrenosovyCip, &frmMain::mnuPripravitPrenosovyCip, true, "cmdPripravitPrenosovyCip",
         "Pripraviť prenosový čip",
         "Stlačte tlačidlo, ak si želáte pripraviť prenosový čip na prenos identifikátorov na zariadenie",
         "media-flash", QStyle::SP_DriveFDIcon},
        {&frmMain::cmdHladanieIdentifikatora, &frmMain::mnuHladanieIdentifikatora, true, "cmdHladanieIdentifikatora",
         "Hľadanie identifikátora", "Stlačte tlačidlo, ak si želáte vyhľadať identifikátor v súboroch", "edit-find",
         QStyle::SP_FileDialogContentsView},
        {&frmMain::cmdNacitatIdentifikatoryZoZariadenia, &frmMain::mnuNacitatIdentifikatoryZoZariadenia, true,
         "cmdNacitatIdentifikatoryZoZariadenia", "Načítať identifikátory",
         "Stlačte tlačidlo, ak si želáte načítať identifikátory zo zariadenia", "network-receive",
         QStyle::SP_ArrowDown},
        {&frmMain::cmdPorovnatSoZariadenim, &frmMain::mnuPorovnatSoZariadenim, true, "cmdPorovnatSoZariadenim",
         "Porovnať so zariadením",
         "Stlačte tlačidlo, ak si želáte porovnať zoznam identifikátorov zariadenia s databázou",
         "network-transmit-receive", QStyle::SP_BrowserReload},
        {&frmMain::cmdNastavenieAplikacie, &frmMain::mnuNastaveniaAplikacie, true, "cmdNastavenieAplikacie",
         "Nastavenie aplikácie", "Stlačte tlačidlo na zobrazenie/zmenu parametrov aplikácie", "preferences-system",
         QStyle::SP_FileDialogDetailedView},
        {&frmMain::cmdPridatIdentifikator, &frmMain::mnuPridatNovyIdentifikatorDoZoznamu, false,
         "cmdPridatIdentifikator", "Pridať nový identifikátor do zoznamu",
         "Stlačte tlačidlo, ak si želáte pridať nový identifikátor do zoznamu", "list-add",
         QStyle::SP_FileDialogNewFolder},
        {&frmMain::cmdVlastnostiIdentifikatora, &frmMain::mnuVlastnostiIdentifikatora, false,
         "cmdVlastnostiIdentifikatora", "Vlastnosti identifikátora",
         "Stlačte tlačidlo na zobrazenie vlastností označeného identifikátora", "document-properties",
         QStyle::SP_FileDialogInfoView},
        {&frmMain::cmdVymazzatIdentifikator, &frmMain::mnuVymazatIdentifikator, false, "cmdVymazzatIdentifikator",
         "Vymazať identifikátor", "Stlačte tlačidlo, ak si želáte vymazať identifikátor zo zoznamu", "edit-delete",
         QStyle::SP_TrashIcon},
    };
    // One set of pictures: the desktop's icon theme when it has a picture
    // for every button, the style's own pictures otherwise.
    bool tema = true;
    // Checked across all twelve entries before any picture is set, so a single missing theme
    // picture switches every button to the style's set.
    for (const Tlacidlo &t : tlacidla)
        tema = tema && QIcon::hasThemeIcon(QLatin1String(t.tema));
    for (const Tlacidlo &t : tlacidla) {
        QAction *a = this->*t.akcia;
        a->setIcon(tema ? QIcon::fromTheme(QLatin1String(t.tema)) : style()->standardIcon(t.vlastny));
        // Each button is parented to its container now; the layouts built in rozlozit place it
        // later.
        auto *b = new claTlacidloSObrazkom(t.vPase ? picSuboroveMenu : picMenuZariadenia);
        b->setObjectName(QLatin1String(t.meno));
        b->setText(QString::fromUtf8(t.text));
        b->setToolTip(QString::fromUtf8(t.tip));
        b->setDefaultAction(a);
        this->*t.pole = b;
    }

    // Placeholder text only; AktualizovatPocty replaces it at each redraw and each selection
    // change.
    lblPocetIdentifikatorov = new QLabel(QStringLiteral("Počet identifikátorov"), picMenuZariadenia);
    lblPocetIdentifikatorov->setObjectName(QStringLiteral("lblPocetIdentifikatorov"));
    lblPocetIdentifikatorov->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPocetIdentifikatorov->setContentsMargins(4, 2, 2, 2);
    // No wrapping: NastavitSirkuPanelu widens the panel instead. The fixed height below is six
    // line heights measured on an accented capital, so the label's four lines and its margins fit.
    lblPocetIdentifikatorov->setWordWrap(false);
    // Six lines high at the panel's bottom, whatever the panel's height.
    lblPocetIdentifikatorov->setFixedHeight(
        6 * QFontMetrics(picMenuZariadenia->font()).boundingRect(QStringLiteral("Ý")).height());

    // The model and the delegate are children of the window and the view, so Qt deletes them with
    // these.
    m_model = new claModelZoznamuIdentifikatorov(this);
    lstZoznamIdentifikatorov = new QTreeView(central);
    lstZoznamIdentifikatorov->setObjectName(QStringLiteral("lstZoznamIdentifikatorov"));
    lstZoznamIdentifikatorov->setModel(m_model);
    lstZoznamIdentifikatorov->setItemDelegate(new claDelegatZoznamuIdentifikatorov(lstZoznamIdentifikatorov));
    lstZoznamIdentifikatorov->setRootIsDecorated(false);
    lstZoznamIdentifikatorov->setItemsExpandable(false);
    lstZoznamIdentifikatorov->setUniformRowHeights(true);
    lstZoznamIdentifikatorov->setAllColumnsShowFocus(true);
    lstZoznamIdentifikatorov->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstZoznamIdentifikatorov->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstZoznamIdentifikatorov->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model sorts in Naplnit; the view's own sorting stays off, and header clicks go to
    // lstZoznamIdentifikatorov_ColumnClick.
    lstZoznamIdentifikatorov->setSortingEnabled(false);
    QHeaderView *h = lstZoznamIdentifikatorov->header();
    h->setSectionsClickable(true);
    h->setSectionsMovable(false);
    // The notes take whatever width the other columns leave.
    h->setStretchLastSection(true);
    h->setSortIndicatorShown(true);
    // The summary is the sort key only; it never shows, not even before the
    // first redraw (a message about the database may be up by then).
    lstZoznamIdentifikatorov->setColumnHidden(claModelZoznamuIdentifikatorov::StlpecSuhrn, true);
    lstZoznamIdentifikatorov->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstZoznamIdentifikatorov, &QWidget::customContextMenuRequested, this, &frmMain::ukazatKontextoveMenu);
    // The handler counts columns from 1, so the logical index gets 1 added here and the handler
    // subtracts it again.
    connect(h, &QHeaderView::sectionClicked, this,
            [this](int logical) { lstZoznamIdentifikatorov_ColumnClick(logical + 1); });
    connect(lstZoznamIdentifikatorov, &QAbstractItemView::doubleClicked, this,
            &frmMain::cmdVlastnostiIdentifikatora_Click);
    // The filter catches the copy keys and Enter on the list; see eventFilter.
    lstZoznamIdentifikatorov->installEventFilter(this);

    // Needs every button and the counts label already created, since the layouts take them by
    // member.
    rozlozit();

    // The commands that work on the selection follow it.
    connect(lstZoznamIdentifikatorov->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmMain::AktualizovatStavPrikazov);
    // Both connections use the selection model and the model that setModel installed above. A
    // refill can drop selected rows, so the commands are rechecked on a reset too.
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmMain::AktualizovatStavPrikazov);
    // The selection commands start disabled; the first selection change enables them.
    for (QAction *a : prikazyVyberu())
        a->setEnabled(false);
}

void frmMain::rozlozit()
{
    // The strip: the buttons touch, the last two at its right end. Each
    // keeps its design size while there is room and gets narrower, down to
    // its widest word, when there is not.
    auto *pas = new QHBoxLayout(picSuboroveMenu);
    // No margins or spacing anywhere in the strip, so adjacent buttons touch.
    pas->setContentsMargins(0, 0, 0, 0);
    pas->setSpacing(0);
    // The design size shared by all nine strip buttons, 93 × 81 pixels at 96 dpi.
    const QSize tlacidloPasu(twipsX(kSirkaTlacidlaPasu), twipsY(kVyskaPasu));
    for (claTlacidloSObrazkom *b : {cmdVolbaDatabazovehoSuboru, cmdUlozit, cmdVlastnostiZariadenia,
                                    cmdPoslatIdentifikatoryNaZariadenie, cmdPripravitPrenosovyCip,
                                    cmdHladanieIdentifikatora, cmdPorovnatSoZariadenim,
                                    cmdNacitatIdentifikatoryZoZariadenia, cmdNastavenieAplikacie}) {
        b->setVelkostNavrhu(tlacidloPasu);
        if (b == cmdPorovnatSoZariadenim) {
            // The strip's least width fits a screen 640 pixels wide only if
            // one button may drop its caption there; the comparison's
            // picture and tool tip still name it.
            b->setPopisLenAkSaZmesti(true);
            // The stretch goes in before this button, so it and every button after it sit at the
            // strip's right end.
            pas->addStretch(1);
        }
        pas->addWidget(b);
    }

    // The panel: its buttons at the top, the counts at its bottom.
    auto *panel = new QVBoxLayout(picMenuZariadenia);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    for (claTlacidloSObrazkom *b : {cmdPridatIdentifikator, cmdVlastnostiIdentifikatora, cmdVymazzatIdentifikator}) {
        // Each panel button's design size, 97 × 89 pixels at 96 dpi.
        b->setVelkostNavrhu(QSize(twipsX(kSirkaPanelu), twipsY(kVyskaTlacidlaPanelu)));
        panel->addWidget(b);
    }
    // The stretch pushes the counts label to the panel's bottom, whatever the window's height.
    panel->addStretch(1);
    panel->addWidget(lblPocetIdentifikatorov);
    // Measures the panel's buttons and the counts label, so it must follow their creation;
    // Zobrazit calls it again once the texts are translated.
    NastavitSirkuPanelu();

    // The strip across the top, the panel at the right below it, the list
    // in the rest.
    auto *okno = new QVBoxLayout(centralWidget());
    // The strip gets its own height; the list and panel row gets stretch 1 and takes the rest.
    okno->setContentsMargins(0, 0, 0, 0);
    okno->setSpacing(0);
    okno->addWidget(picSuboroveMenu);
    auto *dole = new QHBoxLayout;
    dole->setSpacing(0);
    // Only the list stretches sideways; the panel keeps the fixed width NastavitSirkuPanelu gave
    // it.
    dole->addWidget(lstZoznamIdentifikatorov, 1);
    dole->addWidget(picMenuZariadenia);
    okno->addLayout(dole, 1);
}

// ---------------------------------------------------------------- load

void frmMain::Zobrazit(const QString &subor)
{
    // Localizes first: the menu copies, the panel width and the caption below all read the
    // translated texts.
    LokalizujFormular(this);
    // Menu items that repeat a button read exactly as the button.
    mnuNastaveniaAplikacie->setText(cmdNastavenieAplikacie->text());
    mnuPridatNovyIdentifikatorDoZoznamu->setText(cmdPridatIdentifikator->text());
    mnuVlastnostiIdentifikatora->setText(cmdVlastnostiIdentifikatora->text());
    mnuVymazatIdentifikator->setText(cmdVymazzatIdentifikator->text());
    mnuVlastnostiZariadenia->setText(cmdVlastnostiZariadenia->text());
    mnuPoslatIdentifikatoryNaZariadenie->setText(cmdPoslatIdentifikatoryNaZariadenie->text());
    mnuHladanieIdentifikatora->setText(cmdHladanieIdentifikatora->text());
    mnuPripravitPrenosovyCip->setText(cmdPripravitPrenosovyCip->text());
    mnuNacitatIdentifikatoryZoZariadenia->setText(cmdNacitatIdentifikatoryZoZariadenia->text());
    mnuPorovnatSoZariadenim->setText(cmdPorovnatSoZariadenim->text());
    // Repeated after localization, since translated captions and count labels can be wider than
    // the design width.
    NastavitSirkuPanelu();
    AktualizovatTextyUprav();
    AktualizovatTitulok();
    // ObnovitGeometriu sets m_geometriaZnama only when it found four valid numbers; its result is
    // the stored maximized flag even when the rest could not be used.
    const bool maximalizovane = ObnovitGeometriu();
    // The design size where the screen has room for it; the window system
    // chooses the place.
    if (!m_geometriaZnama)
        resize(WindowPlacement::fitInto(geometry(), WindowPlacement::frameOf(this),
                                        WindowPlacement::availableAreaFor(geometry()))
                   .size());
    // Shown only after the size is set, so the window first appears at its final size.
    if (maximalizovane)
        showMaximized();
    else
        show();
    // Sets the protocol command's visibility before the load; changeEvent repeats it at each later
    // activation.
    Form_Activate();
    // Drawn before the load, which may take a while; a click or key press
    // waits until the window holds its database.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Once the window system has framed the window, the frame too stays on
    // the screen; until then it places the window as it chooses.
    if (frameGeometry() != geometry())
        WindowPlacement::fitOnScreen(this);
    // The database is loaded last, with the window already drawn.
    Form_Load(subor);
}

void frmMain::Form_Load(const QString &subor)
{
    // A file given on the command line counts as an explicit open: if the question about unsaved
    // changes is cancelled, the file is not opened.
    if (!subor.isEmpty()) {
        // A file named on the command line opens as the open command opens it.
        if (Form_QueryUnload())
            m_prikazy->OtvoritSubor(subor);
    } else {
        // LAST_FILE holds what Form_Unload wrote through ZapisPoslednejDatabazy;
        // CestaPoslednejDatabazy turns it back into a path.
        const QString name =
            CestaPoslednejDatabazy(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE")).trimmed());
        // A remembered file that fails to open leaves a fresh empty database, closed so no file
        // name stays on it; an empty name opens nothing and keeps the current Zariadenie.
        if (!name.isEmpty() && !m_prikazy->OtvoritSubor(name)) {
            Zariadenie = std::make_shared<claZariadenie>();
            m_prikazy->Zavriet();
        }
    }
    // -1 means no sort column chosen yet; the next redraw turns it into the summary column,
    // ascending.
    m_stlpecTriedenia = -1;
    m_triedenieVzostupne = true;
    // An empty tag asks for a redraw without selecting any code.
    m_timPrekresliIdentifikatory->Prekreslit(QString());
    AktualizovatTitulok();
}

void frmMain::Form_Activate()
{
    // The protocol command shows only while both template files exist. Since this runs at every
    // activation, templates added while the program runs show the command on return to the window.
    mnuPreberaciProtokol->setVisible(QFileInfo::exists(SuborHromadnyProtokolVzor)
                                     && QFileInfo::exists(SuborJednotlivyProtokolVzor));
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Only on gaining activation, not on losing it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// ---------------------------------------------------------------- list

void frmMain::timPrekresliIdentifikatory_Timer()
{
    // The timer is switched off before the work, so it does not fire again until the next request.
    m_timPrekresliIdentifikatory->setEnabled(false);
    // Binds the undo stack first: if Zariadenie was replaced since the last redraw, its old steps
    // are cleared here.
    pripojitUpravy();
    m_sledovanie->SkontrolovatCoskoro();
    // The tag carries the code to select after the refill, compared in lower case; it is cleared
    // so a later redraw without a code selects nothing stale.
    const QString kod = m_timPrekresliIdentifikatory->Tag().trimmed().toLower();
    m_timPrekresliIdentifikatory->setTag(QString());

    // The first redraw after a load sorts by the hidden summary, whose order shows under the
    // surname column.
    if (m_stlpecTriedenia < 0) {
        m_stlpecTriedenia = claModelZoznamuIdentifikatorov::StlpecSuhrn;
        m_triedenieVzostupne = true;
    }
    // Refills the whole model from the current database in the chosen order; the resulting model
    // reset rechecks the commands.
    m_model->Naplnit(Zariadenie->Identifikatory(), m_stlpecTriedenia, m_triedenieVzostupne);
    nastavitStlpce();
    AktualizovatTitulok();

    // A code no longer in the list, such as one just deleted, is simply not selected.
    if (!kod.isEmpty()) {
        const int r = m_model->NajstKod(kod);
        if (r >= 0) {
            const QModelIndex idx = m_model->index(r, 0);
            lstZoznamIdentifikatorov->selectionModel()->setCurrentIndex(
                idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            lstZoznamIdentifikatorov->scrollTo(idx);
        }
    }
    // Counts last, after the selection above has changed.
    AktualizovatPocty();
}

void frmMain::nastavitStlpce()
{
    const QFontMetrics fm = lstZoznamIdentifikatorov->fontMetrics();
    // The width of W serves as the unit for padding and for the narrowest code column.
    const int w = fm.horizontalAdvance(QLatin1Char('W'));
    // Header cells have padding and the sort arrow on top of the text.
    auto podlaHlavicky = [&](int c) {
        // Two extra W cover the header cell's padding and sort arrow.
        return fm.horizontalAdvance(m_model->Hlavicka(c) + QStringLiteral("WW"));
    };
    QHeaderView *h = lstZoznamIdentifikatorov->header();
    // Eight W are narrower than sixteen hex digits in most fonts; a code
    // is never cut.
    const int sirkaKodu = fm.horizontalAdvance(QStringLiteral("0123456789abcdef")) + 2 * w;
    // The larger of eight W and sixteen hex digits plus two W.
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecIdentifikator, qMax(8 * w, sirkaKodu));
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecStrateny,
                     podlaHlavicky(claModelZoznamuIdentifikatorov::StlpecStrateny));
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecPc, podlaHlavicky(claModelZoznamuIdentifikatorov::StlpecPc));
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecPriezvisko, twipsX(kPredvolenaSirkaStlpca));
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecMeno, twipsX(kPredvolenaSirkaStlpca));
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecPoschodie,
                     podlaHlavicky(claModelZoznamuIdentifikatorov::StlpecPoschodie));
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecCb, podlaHlavicky(claModelZoznamuIdentifikatorov::StlpecCb));
    // Hidden again at every refill, not only in vytvoritOvladacie.
    lstZoznamIdentifikatorov->setColumnHidden(claModelZoznamuIdentifikatorov::StlpecSuhrn, true);
    // The summary begins with the surname and name: its order shows there.
    const int ukazany = m_stlpecTriedenia == claModelZoznamuIdentifikatorov::StlpecSuhrn
                            ? int(claModelZoznamuIdentifikatorov::StlpecPriezvisko)
                            : m_stlpecTriedenia;
    // With the summary as sort key the arrow shows on the surname column; for any other key it
    // shows on that column.
    h->setSortIndicator(ukazany, m_triedenieVzostupne ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Gives each selected row once, in ascending order, however the selection ranges overlap or are
// ordered; an empty model gives an empty list without reading the selection.
std::vector<int> frmMain::oznaceneRiadky() const
{
    std::vector<int> riadky;
    const int n = m_model->Pocet();
    if (n == 0)
        return riadky;
    const QItemSelection vyber = lstZoznamIdentifikatorov->selectionModel()->selection();
    // One flag per row: overlapping ranges set the same flag twice without adding a duplicate.
    std::vector<char> oznacene(size_t(n), 0);
    // Rows outside 0 … n−1 are skipped, so a selection that outlasts a smaller model never indexes
    // past the flags.
    for (const QItemSelectionRange &r : vyber)
        for (int i = qMax(0, r.top()); i <= r.bottom() && i < n; ++i)
            oznacene[size_t(i)] = 1;
    for (int i = 0; i < n; ++i)
        if (oznacene[size_t(i)])
            riadky.push_back(i);
    return riadky;
}

QStringList frmMain::OznaceneKody() const
{
    QStringList kody;
    for (int r : oznaceneRiadky())
        kody << m_model->Kod(r);
    return kody;
}

// Gives the code of the lowest selected row, not of the current row; an empty string when nothing
// is selected.
QString frmMain::PrvyOznacenyKod() const
{
    int prvy = -1;
    const QItemSelection vyber = lstZoznamIdentifikatorov->selectionModel()->selection();
    for (const QItemSelectionRange &r : vyber)
        if (r.top() >= 0 && (prvy < 0 || r.top() < prvy))
            prvy = r.top();
    return prvy < 0 ? QString() : m_model->Kod(prvy);
}

void frmMain::lstZoznamIdentifikatorov_ColumnClick(int stlpec)
{
    // Read before the redraw so the same identifier is selected and scrolled to again in the new
    // order.
    const QString prvy = PrvyOznacenyKod().toLower();
    // The column already sorted flips direction; another column keeps the current direction.
    // Sorted by the column at logical index 2, a click there arrives as 3, matches 2 + 1, and
    // turns ascending into descending.
    if (stlpec == m_stlpecTriedenia + 1)
        m_triedenieVzostupne = !m_triedenieVzostupne;
    m_stlpecTriedenia = stlpec - 1;
    m_timPrekresliIdentifikatory->Prekreslit(prvy);
}

void frmMain::AktualizovatPocty()
{
    // Four lines joined with kCrLf: for 120 identifiers with 3 selected, the total label, "  120",
    // the selected label, "  3".
    const QString text = LokalizujText(QStringLiteral("Celkový počet:")) + kCrLf + QStringLiteral("  ")
                         + QString::number(m_model->Pocet()) + kCrLf
                         + LokalizujText(QStringLiteral("Počet označených:")) + kCrLf + QStringLiteral("  ")
                         + QString::number(oznaceneRiadky().size());
    // The label shows line breaks as LF.
    QString zobrazeny = text;
    zobrazeny.replace(kCrLf, QStringLiteral("\n"));
    lblPocetIdentifikatorov->setText(zobrazeny);
}

void frmMain::AktualizovatTitulok()
{
    // The caption reads title, " v", major.minor, then "*" when there are unsaved changes, then
    // the file name in brackets when there is one, and the read-only note last.
    QString t = TitulAplikacie() + QStringLiteral(" v") + QString::number(TEBO_VERSION_MAJOR) + QLatin1Char('.')
                + QString::number(TEBO_VERSION_MINOR) + QLatin1Char(' ');
    if (Zariadenie->ZmenyBoli())
        t += QLatin1Char('*');
    if (!Zariadenie->FileName().trimmed().isEmpty())
        t += QLatin1Char('[') + Zariadenie->FileName() + QLatin1Char(']');
    // Opened while another program has it: saving only under another name.
    const bool lenNaCitanie = m_prikazy->LenNaCitanie();
    if (lenNaCitanie)
        t += QStringLiteral(" (") + LokalizujText(QStringLiteral("len na čítanie")) + QLatin1Char(')');
    // Only Save is disabled while read-only; Save As stays available.
    mnuSave->setEnabled(!lenNaCitanie);
    setWindowTitle(t);
    // Whatever changes the caption (a redraw, a save, another database)
    // may change the door's state too.
    AktualizovatStavDveri();
}

void frmMain::AktualizovatStavDveri()
{
    // Guards calls made before vytvoritOvladacie created the label.
    if (!lblStavDveri)
        return;
    QString chyba;
    // Zistit receives m_pamatStavuDveri to keep between calls, and fills chyba when the state
    // cannot be found.
    const claStavDveri stav =
        claStavDveri::Zistit(Zariadenie->FileName(), Zariadenie->Identifikatory(), &chyba, &m_pamatStavuDveri);
    // Set only when they change: a new style sheet costs the label a polish
    // at every redraw.
    const QString text = chyba.isEmpty() ? stav.Text() : chyba.section(kCrLf, 0, 0);
    // An error shows only its first line in the bar and its whole text, with line breaks as LF, as
    // the tool tip.
    const QString tip = chyba.isEmpty() ? QString() : QString(chyba).replace(kCrLf, QStringLiteral("\n"));
    // Red both for an error and for a state that Zistit marks as a warning.
    const QString styl = stav.JeVarovanie() || !chyba.isEmpty() ? QStringLiteral("color: rgb(255, 0, 0);") : QString();
    if (lblStavDveri->text() != text)
        lblStavDveri->setText(text);
    if (lblStavDveri->toolTip() != tip)
        lblStavDveri->setToolTip(tip);
    if (lblStavDveri->styleSheet() != styl)
        lblStavDveri->setStyleSheet(styl);
}

QList<QAction *> frmMain::prikazyVyberu() const
{
    // The commands that act on the selection: disabled together at start and enabled together by
    // AktualizovatStavPrikazov.
    return {mnuVlastnostiIdentifikatora, mnuVymazatIdentifikator, mnuKopirovatDoSchranky, mnuPreberaciProtokol,
            mnuHistoriaIdentifikatora, mnuExportIbtn, mnuOznacitStrateny, mnuOznacitNajdeny};
}

void frmMain::AktualizovatStavPrikazov()
{
    // hasSelection, not the row list, decides the plain enabling; the two loss commands are
    // narrowed next.
    const bool vyber = lstZoznamIdentifikatorov->selectionModel()->hasSelection();
    for (QAction *a : prikazyVyberu())
        a->setEnabled(vyber);
    // Lost only where something selected is not, found only where something is.
    bool strateny = false, nestrateny = false;
    // With one lost and one found identifier selected, both commands are enabled; with only lost
    // ones, only found is.
    for (int r : oznaceneRiadky())
        (m_model->Strateny(r) ? strateny : nestrateny) = true;
    mnuOznacitStrateny->setEnabled(nestrateny);
    mnuOznacitNajdeny->setEnabled(strateny);
    AktualizovatPocty();
}

void frmMain::ukazatKontextoveMenu(const QPoint &pos)
{
    // A click outside the selection selects the row clicked, as in a file manager.
    const QModelIndex idx = lstZoznamIdentifikatorov->indexAt(pos);
    // A right click on a selected row keeps the whole selection, so the menu acts on all of it.
    if (idx.isValid() && !lstZoznamIdentifikatorov->selectionModel()->isRowSelected(idx.row(), QModelIndex()))
        lstZoznamIdentifikatorov->selectionModel()->setCurrentIndex(
            idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A click on empty space with nothing selected shows no menu.
    if (!lstZoznamIdentifikatorov->selectionModel()->hasSelection())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuZoznamu"));
    menu.addActions({mnuVlastnostiIdentifikatora, mnuVymazatIdentifikator, mnuKopirovatDoSchranky});
    menu.addSeparator();
    menu.addActions({mnuOznacitStrateny, mnuOznacitNajdeny, mnuHistoriaIdentifikatora});
    // The position arrives in the viewport's coordinates, hence the mapping through the viewport.
    menu.exec(lstZoznamIdentifikatorov->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- layout

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Copying is the window's command; with nothing selected the list must
    // not put its current cell on the clipboard instead.
    if (event->type() == QEvent::KeyPress && watched == lstZoznamIdentifikatorov
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy))
        return true;
    // Enter opens the selected identifier, as a double click does.
    if (event->type() == QEvent::KeyPress && watched == lstZoznamIdentifikatorov) {
        // Only plain Return or Enter, the keypad's included; with Shift, Ctrl or Alt the key goes
        // on to the list.
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // With nothing selected the command finds an empty code and returns, yet the key is
            // still consumed.
            cmdVlastnostiIdentifikatora_Click();
            return true;
        }
    }
    // Every other event, and every other watched object, goes on unchanged.
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::NastavitSirkuPanelu()
{
    // Wide enough that the counts never wrap, in any language, and that
    // no word of a panel button's caption is cut.
    const QFontMetrics fm(picMenuZariadenia->font());
    const QMargins okraje = lblPocetIdentifikatorov->contentsMargins();
    // Starts at the design width and only grows: a 110-pixel label with the label's 4 and 2 pixel
    // side margins and a 7-pixel average character needs 123.
    int sirka = twipsX(kSirkaPanelu);
    for (const QString &t : {LokalizujText(QStringLiteral("Celkový počet:")),
                             LokalizujText(QStringLiteral("Počet označených:"))})
        sirka = qMax(sirka, fm.horizontalAdvance(t) + okraje.left() + okraje.right() + fm.averageCharWidth());
    // Each panel button's minimumSizeHint is taken as the width that cuts no word of its caption.
    for (const claTlacidloSObrazkom *b : {cmdPridatIdentifikator, cmdVlastnostiIdentifikatora, cmdVymazzatIdentifikator})
        sirka = qMax(sirka, b->minimumSizeHint().width());
    // Fixed, so the list takes all the width the panel leaves.
    picMenuZariadenia->setFixedWidth(sirka);
}

// ---------------------------------------------------------------- closing

bool frmMain::Form_QueryUnload()
{
    // True means the caller may drop the current database.
    if (!Zariadenie->ZmenyBoli())
        return true;
    const UiDialogs::Answer a = UiDialogs::message(LokalizujText(QStringLiteral("Súbor bol zmenený. Uložiť?")),
                                                   UiDialogs::YesNoCancel, UiDialogs::Question,
                                                   UiDialogs::AnswerYes, this);
    if (a == UiDialogs::AnswerYes) {
        // If the save fails or is cancelled, the change mark stays and the answer is false, so
        // nothing is dropped.
        cmdUlozit_Click();
        return !Zariadenie->ZmenyBoli();
    }
    // No discards the changes; Cancel and any other answer keep the database.
    return a == UiDialogs::AnswerNo;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // A refused close keeps the window and runs none of the unload steps.
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    // Runs once: both closeEvent and the destructor call it.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Stopped first, so no redraw runs while the database is being closed.
    m_timPrekresliIdentifikatory->stop();
    // A name the settings would give back changed (a line break in it, say)
    // would open nothing, or another file, at the next start.
    const QString subor = Zariadenie->FileName();
    const bool zapamatat = claIni1_3::IniStringReadsBack(subor);
    // A name that would not read back is stored as empty, so the next start opens no file rather
    // than an older one.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"),
                     zapamatat ? ZapisPoslednejDatabazy(subor) : QString());
    if (!zapamatat)
        UiDialogs::message(SpravaSuboru(NA_PREKLAD("Názov súboru databázy nie je možné uložiť do nastavení, pri ďalšom "
                                                   "spustení sa databáza neotvorí"),
                                        subor),
                           UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
    // Stored while the window still has its geometry, before the database closes.
    UlozitGeometriu();
    // Closes the database last, after its name has been read and stored.
    m_prikazy->Zavriet();
}

void frmMain::UlozitGeometriu()
{
    // Nothing to store when the window never showed and no geometry was restored.
    if (!isVisible() && !m_geometriaZnama)
        return;
    // normalGeometry is the restored size even while maximized, so the maximized flag is stored
    // separately and both come back.
    const QRect r = isVisible() ? normalGeometry() : m_normalnaGeometria;
    const bool maximalizovane = isVisible() ? isMaximized() : m_maximalizovane;
    // An invalid rectangle would write sizes that ObnovitGeometriu rejects at the next start, so
    // nothing is written.
    if (!r.isValid())
        return;
    Ini.setIniString(kSekcia, QStringLiteral("WINDOW_LEFT"), QString::number(r.x()));
    Ini.setIniString(kSekcia, QStringLiteral("WINDOW_TOP"), QString::number(r.y()));
    Ini.setIniString(kSekcia, QStringLiteral("WINDOW_WIDTH"), QString::number(r.width()));
    Ini.setIniString(kSekcia, QStringLiteral("WINDOW_HEIGHT"), QString::number(r.height()));
    Ini.setIniBool(kSekcia, QStringLiteral("WINDOW_MAXIMIZED"), maximalizovane);
}

bool frmMain::ObnovitGeometriu()
{
    // All four numbers must parse and the size must be positive; otherwise only the maximized flag
    // is used and Zobrazit sizes the window from its design size.
    bool ok[4] = {};
    const int x = Ini.IniString(kSekcia, QStringLiteral("WINDOW_LEFT")).trimmed().toInt(&ok[0]);
    const int y = Ini.IniString(kSekcia, QStringLiteral("WINDOW_TOP")).trimmed().toInt(&ok[1]);
    const int sirka = Ini.IniString(kSekcia, QStringLiteral("WINDOW_WIDTH")).trimmed().toInt(&ok[2]);
    const int vyska = Ini.IniString(kSekcia, QStringLiteral("WINDOW_HEIGHT")).trimmed().toInt(&ok[3]);
    const bool maximalizovane = Ini.IniBool(kSekcia, QStringLiteral("WINDOW_MAXIMIZED"));
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || sirka <= 0 || vyska <= 0)
        return maximalizovane;
    // Remembered on a larger screen, at another scale or on a monitor that
    // is gone: the window comes back whole on a screen there is.
    QRect ulozena(x, y, sirka, vyska);
    // Another instance's window may sit right there: this one opens beside it.
    if (!m_poradieInstancie)
        m_poradieInstancie = std::make_unique<claPoradieInstancie>(AdresarAplikacie);
    // The offset from claPoradieInstancie, created once on first use, moves this instance's window
    // off another's.
    ulozena.translate(m_poradieInstancie->Posun());
    // The shifted rectangle is fitted into the available area of the screen it falls on, frame
    // included.
    setGeometry(WindowPlacement::fitInto(ulozena, WindowPlacement::frameOf(this),
                                         WindowPlacement::availableAreaFor(ulozena)));
    // Kept for UlozitGeometriu, in case the window closes before it is ever shown.
    m_normalnaGeometria = geometry();
    m_maximalizovane = maximalizovane;
    m_geometriaZnama = true;
    return maximalizovane;
}

// ---------------------------------------------------------------- commands

void frmMain::KopirovatDoSchranky()
{
    // Only the selected codes, never the list's current cell.
    m_prikazy->Kopirovat(OznaceneKody());
}

void frmMain::ExportIbtn()
{
    m_prikazy->ExportIbtn(OznaceneKody());
}

void frmMain::cmdUlozit_Click()
{
    ulozit();
}

bool frmMain::ulozit()
{
    // Binds the stack before saving, so setClean marks the stack of the database just saved.
    pripojitUpravy();
    const bool ulozene = m_prikazy->Ulozit();
    // Only a successful save marks the stack clean; undoing back to this point then clears the
    // change mark through the constructor's handler.
    if (ulozene)
        m_zasobnik->setClean();
    // Updated on success and failure alike, for the change mark and the read-only note.
    AktualizovatTitulok();
    return ulozene;
}

void frmMain::mnuSaveAs_Click()
{
    pripojitUpravy();
    // Save As marks the stack clean on success, as a plain save does.
    if (m_prikazy->UlozitAko())
        m_zasobnik->setClean();
    AktualizovatTitulok();
}

void frmMain::pripojitUpravy()
{
    // Without a database there is nothing to bind.
    if (!Zariadenie)
        return;
    // Compared through a weak pointer: a replaced Zariadenie no longer matches, and the old steps,
    // which belong to data that is gone, are dropped.
    if (m_zariadenieZasobnika.lock() != Zariadenie) {
        m_zasobnik->clear();
        m_zariadenieZasobnika = Zariadenie;
        // A database that comes with changes is not in its saved state.
        if (Zariadenie->ZmenyBoli())
            m_zasobnik->resetClean();
    }
    // Set on every call, not only on a change, so whichever claUpravyDatabazy is current reports
    // its steps to this window.
    claUpravyDatabazy::Aktualne()->setPoZmene([this](std::shared_ptr<const claKrokZmeny> krok) {
        // Each reported step rebinds first, so a step from a new database never lands on the old
        // stack.
        pripojitUpravy();
        // The stack takes the step; its callback asks for a redraw selecting the affected code and
        // shows any error it reports.
        m_zasobnik->push(new claKrokUpravy(claUpravyDatabazy::Aktualne(), std::move(krok),
                                           [this](const QString &kod, const QString &chyba) {
                                               m_timPrekresliIdentifikatory->Prekreslit(kod);
                                               if (!chyba.isEmpty())
                                                   UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation,
                                                                      UiDialogs::None, this);
                                           }));
    });
}

void frmMain::AktualizovatTextyUprav()
{
    const QString spat = m_zasobnik->undoText();
    const QString znova = m_zasobnik->redoText();
    // The step's text becomes the argument of the translated pattern; with no step the plain word
    // stands.
    mnuSpat->setText(spat.isEmpty() ? LokalizujText(QStringLiteral("Späť"))
                                    : LokalizujText(QStringLiteral("Späť: ~!1"), {spat}));
    mnuZnova->setText(znova.isEmpty() ? LokalizujText(QStringLiteral("Znova"))
                                      : LokalizujText(QStringLiteral("Znova: ~!1"), {znova}));
    // Enabled exactly when the stack has a step in that direction.
    mnuSpat->setEnabled(m_zasobnik->canUndo());
    mnuZnova->setEnabled(m_zasobnik->canRedo());
}

void frmMain::mnuSpat_Click()
{
    // Rebinds first, so undo never acts on a stack left from another database.
    pripojitUpravy();
    m_zasobnik->undo();
}

void frmMain::mnuZnova_Click()
{
    // Rebinds first, as undo does.
    pripojitUpravy();
    m_zasobnik->redo();
}

void frmMain::mnuHistoriaUprav_Click()
{
    pripojitUpravy();
    // Created once and kept; later calls only show and raise it.
    if (!m_historiaUprav) {
        m_historiaUprav = new QUndoView(m_zasobnik, this);
        m_historiaUprav->setObjectName(QStringLiteral("frmHistoriaUprav"));
        // Its own window, yet a child of the main window, so it closes and is deleted with it.
        m_historiaUprav->setWindowFlag(Qt::Window);
        m_historiaUprav->setEmptyLabel(LokalizujText(QStringLiteral("<otvorená databáza>")));
        m_historiaUprav->resize(420, 320);
        // Over the list, where the steps it names are seen.
        m_historiaUprav->move(geometry().center() - m_historiaUprav->rect().center());
    }
    // Set on every call, so a changed language reaches an existing window too.
    m_historiaUprav->setWindowTitle(LokalizujText(QStringLiteral("História úprav")));
    m_historiaUprav->show();
    m_historiaUprav->raise();
    m_historiaUprav->activateWindow();
}

void frmMain::mnuPrirucka_Click()
{
    const QString subor = SuborPrirucky(JazykProgramu());
    // A missing manual is reported with its path and nothing is opened.
    if (!QFileInfo(subor).isFile()) {
        UiDialogs::message(SpravaSuboru(NA_PREKLAD("Neexistuje súbor"), subor), UiDialogs::Ok, UiDialogs::Exclamation,
                           UiDialogs::None, this);
        return;
    }
    // Opening goes through the desktop's handler for the local file.
    if (!UiDialogs::openUrl(QUrl::fromLocalFile(subor)))
        UiDialogs::message(SpravaSuboru(NA_PREKLAD("Príručku operátora nie je možné otvoriť v prehliadači"), subor),
                           UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
}

void frmMain::mnuOPrograme_Click()
{
    // Without a database the text gets an empty file name.
    UiDialogs::message(TextOPrograme(Zariadenie ? Zariadenie->FileName() : QString()), UiDialogs::Ok,
                       UiDialogs::Information, UiDialogs::None, this);
}

void frmMain::cmdVolbaDatabazovehoSuboru_Click()
{
    // A cancelled question about unsaved changes leaves the current database open.
    if (!Form_QueryUnload())
        return;
    // Only when another database was really chosen are sort and caption reset.
    if (m_prikazy->VolbaDatabazy())
        InaDatabaza();
}

void frmMain::InaDatabaza()
{
    // The next redraw sorts the new database by the summary again.
    m_stlpecTriedenia = -1;
    m_triedenieVzostupne = true;
    AktualizovatTitulok();
}

void frmMain::mnuNovaInstalacia_Click()
{
    if (!Form_QueryUnload())
        return;
    // A fresh empty database; the redraw's pripojitUpravy then finds a new object and clears the
    // undo steps.
    Zariadenie = std::make_shared<claZariadenie>();
    // Detaches the file of the earlier database.
    m_prikazy->Zavriet();
    m_timPrekresliIdentifikatory->Prekreslit(QString());
}

void frmMain::mnuKoniec_Click()
{
    close();
}

void frmMain::cmdVlastnostiZariadenia_Click()
{
    // Created once and reused for every later call.
    if (!m_frmVlastnostiZariadenia)
        m_frmVlastnostiZariadenia = new frmVlastnostiZariadenia(this);
    m_frmVlastnostiZariadenia->Zobrazit();
    // The list stays as it is; the caption shows the change.
    AktualizovatTitulok();
}

void frmMain::cmdPridatIdentifikator_Click()
{
    // A modal dialog on the stack; timPrekreslenie gives it the redraw hook used after the new
    // identifier is stored.
    frmVlastnostiIdentifikatora dlg(this);
    dlg.NovyIdentifikator(timPrekreslenie());
}

void frmMain::cmdVlastnostiIdentifikatora_Click()
{
    // The lowest selected row's code, in lower case; nothing selected means nothing opens.
    const QString kod = PrvyOznacenyKod().toLower();
    if (kod.isEmpty())
        return;
    frmVlastnostiIdentifikatora dlg(this);
    dlg.VlastnostiIdentifikatora(kod, timPrekreslenie());
}

void frmMain::cmdVymazzatIdentifikator_Click()
{
    const QStringList kody = OznaceneKody();
    if (kody.isEmpty())
        return;
    // One code asks in the singular; five ask in the plural with " (5)" appended.
    const QString otazka =
        kody.size() == 1 ? LokalizujText(QStringLiteral("Vymazať označený identifikátor?"))
                         : LokalizujText(QStringLiteral("Vymazať označené identifikátory?")) + QStringLiteral(" (")
                               + QString::number(kody.size()) + QLatin1Char(')');
    // The default answer is No, and only Yes deletes.
    if (UiDialogs::message(otazka, UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, this)
        != UiDialogs::AnswerYes)
        return;
    pripojitUpravy();
    // A snapshot of the codes taken before removal and completed after it, so the deletion is
    // recorded as one step with these codes.
    claZmenaDatabazy zmena = claZmenaDatabazy::Pred(*Zariadenie, kody);
    // All the codes go in one call, so the step and the journal entry cover every deleted
    // identifier together.
    Zariadenie->Identifikatory().RemoveMany(kody);
    Zariadenie->setZmenyBoli(true);
    zmena.Po(*Zariadenie);
    QString chyba;
    // A journal error is only shown; the removal itself stays.
    claUpravyDatabazy::Aktualne()->Zapisat(QLatin1String(claDennik::kVymazany), std::move(zmena), {}, &chyba);
    if (!chyba.isEmpty())
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
    // No code to select, since the deleted rows are gone.
    m_timPrekresliIdentifikatory->Prekreslit(QString());
}

// Each device task runs in a fresh communication window, after its question
// (translated; none when empty).
void frmMain::spustitUlohu(const QString &otazka, UiDialogs::Icon ikona,
                           void (frmKomunikacia::*uloha)(timPrekresliIdentifikatory *))
{
    // The default answer is No, and only Yes runs the task; an empty question runs it at once.
    if (!otazka.isEmpty()
        && UiDialogs::message(otazka, UiDialogs::YesNoCancel, ikona, UiDialogs::AnswerNo, this)
               != UiDialogs::AnswerYes)
        return;
    {
        // A scope of its own, so the communication window is destroyed before the door's state is
        // read again.
        frmKomunikacia okno(this);
        (okno.*uloha)(m_timPrekresliIdentifikatory);
    }
    AktualizovatStavDveri();
}

void frmMain::cmdPoslatIdentifikatoryNaZariadenie_Click()
{
    spustitUlohu(LokalizujText(QStringLiteral("Poslať zoznam identifikátorov na pripojené zariadenie?")),
                 UiDialogs::Question, &frmKomunikacia::PoslatIdentifikatoryNaZariadenia);
}

void frmMain::cmdPripravitPrenosovyCip_Click()
{
    spustitUlohu(LokalizujText(QStringLiteral("Pripraviť prenosový čip so zoznamom identifikátorov?")),
                 UiDialogs::Question, &frmKomunikacia::PripravitPrenosovyCip);
}

void frmMain::cmdNacitatIdentifikatoryZoZariadenia_Click()
{
    // The question only when the read list would be merged into one.
    const bool zoznamJe = Zariadenie && Zariadenie->Identifikatory().Count() > 0;
    pripojitUpravy();
    // The read adds codes: one step, whatever it added.
    claZmenaDatabazy zmena = claZmenaDatabazy::PredVsetkymi(*Zariadenie);
    // Keeps the database the read began with; if the task replaced Zariadenie, the snapshot no
    // longer fits and nothing is recorded.
    const std::shared_ptr<claZariadenie> z = Zariadenie;
    spustitUlohu(zoznamJe ? LokalizujText(QStringLiteral("Už existujú identifikátory v zozname. Doplniť zoznam s "
                                                         "identifikátormi načítanými zo zariadenia?"))
                          : QString(),
                 UiDialogs::Exclamation, &frmKomunikacia::NacitatIdentifikatoryZoZariadenia);
    // The same database still open: the snapshot is completed and recorded as one read step.
    if (z != Zariadenie)
        return;
    zmena.Po(*Zariadenie);
    // The count of added codes goes into the journal entry with the port it came from.
    const int nove = zmena.PocetPridanych();
    QString chyba;
    claUpravyDatabazy::Aktualne()->Zapisat(
        QLatin1String(claDennik::kNacitanie), std::move(zmena),
        {{"port", Ini.IniString(kSekciaPortov, KlucPortu(TypPortuZariadenie))}, {"new", nove}}, &chyba);
    if (!chyba.isEmpty())
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
    // The caption shows the change mark the read may have set.
    AktualizovatTitulok();
}

void frmMain::cmdPorovnatSoZariadenim_Click()
{
    // Reading changes nothing, so nothing is asked before; the send offered
    // by the comparison asks its own question.
    claPorovnanieZoznamov porovnanie;
    {
        frmKomunikacia okno(this);
        // A false result, a failed or abandoned read, ends here with no comparison shown.
        if (!okno.PorovnatSoZariadenim(m_timPrekresliIdentifikatory, porovnanie))
            return;
    }
    frmPorovnanieSoZariadenim okno(this);
    // True when the user asked to send after seeing the differences.
    if (okno.Zobrazit(porovnanie))
        cmdPoslatIdentifikatoryNaZariadenie_Click();
}

void frmMain::cmdHladanieIdentifikatora_Click()
{
    frmHladanieMain dlg(this);
    // The search starts from the first selected code, in lower case, or from nothing.
    dlg.Ukaz(PrvyOznacenyKod().toLower());
}

void frmMain::cmdNastavenieAplikacie_Click()
{
    NastavenieAplikacie(this);
}

void frmMain::mnuPreberaciProtokol_Click()
{
    // The selected identifiers are copied, so the protocol uses them as they are at this moment.
    colKolekciaIdentifikatorov vybrane;
    for (const QString &kod : OznaceneKody()) {
        // Codes no longer in the database are skipped; with none left the command ends without a
        // message.
        const IdentifikatorPtr id = Zariadenie->Identifikatory().Item(kod);
        if (id)
            vybrane.Vlozit(std::make_shared<claIdentifikator>(*id));
    }
    if (vybrane.Count() == 0)
        return;

    // Without the component nothing is shown and nothing is said.
    TeboComPtr<_claLuReport1_4> report(
        ComponentFactory::create<_claLuReport1_4>(CLSID_claLuReport1_4, IID__claLuReport1_4));
    if (!report)
        return;
    // The report is localized before it gets any text.
    LokalizujReport(report.get());

    // A lost key handed over is most likely a mistake.
    const QString stratene = claPreberaciProtokol::OtazkaStratene(vybrane);
    // A lost key among those selected asks first; the default answer is No, which ends the
    // command.
    if (!stratene.isEmpty()
        && UiDialogs::message(stratene, UiDialogs::YesNo, UiDialogs::Question, UiDialogs::AnswerNo, this)
               != UiDialogs::AnswerYes)
        return;

    // Two or more identifiers take the bulk template, one takes the single one.
    const QString vzor = vybrane.Count() >= 2 ? SuborHromadnyProtokolVzor : SuborJednotlivyProtokolVzor;
    if (!QFileInfo::exists(vzor)) {
        UiDialogs::message(SpravaSuboru(NA_PREKLAD("Neexistuje súbor"), vzor), UiDialogs::Ok,
                           UiDialogs::Exclamation, UiDialogs::None, this);
        return;
    }
    QByteArray text;
    QString chyba;
    // A template that cannot be read is reported with its own error and nothing is shown.
    if (!claPreberaciProtokol::NacitatVzor(vzor, &text, &chyba)) {
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
        return;
    }
    // Today's date in the program's language, written into the document.
    const QString datum = claPreberaciProtokol::DnesnyDatum(JazykProgramu());
    const QByteArray dokument = vybrane.Count() >= 2
                                    ? claPreberaciProtokol::Hromadny(text, vybrane, datum)
                                    : claPreberaciProtokol::Jednotlivy(text, *vybrane.Item(1), datum);
    if (TeboRichTextControl *rtf = report->get_RichText())
        rtf->SetTextRTF(dokument);
    // The proposed file name derives from the database's name, the application directory and
    // today's date.
    report->put_FileName(
        claPreberaciProtokol::NavrhovanySubor(Zariadenie->FileName(), AdresarAplikacie, TeboClock::now().date()));
    // Who got which keys handed over: the protocol is the proof.
    QJsonArray kody;
    for (const IdentifikatorPtr &id : vybrane)
        kody.append(id->KodIdentifikatoraLCase());
    QString chybaDennika;
    // A journal error is shown, but the protocol is still shown after it.
    if (!claUpravyDatabazy::Aktualne()->ZapisatUdalost(
            QLatin1String(claDennik::kTlac),
            {{"kind", vybrane.Count() >= 2 ? QStringLiteral("bulk") : QStringLiteral("single")}, {"codes", kody}},
            &chybaDennika))
        UiDialogs::message(chybaDennika, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
    report->Show();
}

void frmMain::mnuDennik_Click()
{
    otvoritDennik(QString());
}

void frmMain::mnuHistoriaIdentifikatora_Click()
{
    const QString kod = PrvyOznacenyKod().toLower();
    if (!kod.isEmpty())
        otvoritDennik(kod);
}

void frmMain::mnuOznacitStrateny_Click()
{
    oznacitStratu(true);
}

void frmMain::mnuOznacitNajdeny_Click()
{
    oznacitStratu(false);
}

void frmMain::oznacitStratu(bool strateny)
{
    QStringList kody;
    // Only codes whose flag actually changes: marking three as lost when one already is records
    // two.
    for (const QString &kod : OznaceneKody())
        if (const IdentifikatorPtr id = Zariadenie->Identifikatory().Item(kod); id && id->FlagStrateny() != strateny)
            kody << kod;
    // Nothing to change means no step, no journal entry and no redraw.
    if (kody.isEmpty())
        return;
    pripojitUpravy();
    // A snapshot of just those codes, completed after the flags are set, gives one undo step.
    claZmenaDatabazy zmena = claZmenaDatabazy::Pred(*Zariadenie, kody);
    for (const QString &kod : kody)
        Zariadenie->Identifikatory().Item(kod)->setFlagStrateny(strateny);
    Zariadenie->setZmenyBoli(true);
    zmena.Po(*Zariadenie, kody);
    QString chyba;
    claUpravyDatabazy::Aktualne()->Zapisat(QLatin1String(strateny ? claDennik::kStrateny : claDennik::kNajdeny),
                                           std::move(zmena), {}, &chyba);
    if (!chyba.isEmpty())
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
    // The redraw selects the first changed code.
    m_timPrekresliIdentifikatory->Prekreslit(kody.front());
    // A lost key must not open any other door that holds it either.
    if (strateny)
        for (const QString &kod : kody)
            claStrataVsade::PonuknutVOkne(kod, Zariadenie->FileName(), this);
}

void frmMain::otvoritDennik(const QString &kod)
{
    frmDennik okno(this);
    // The journal window calls back into ObnovitZDennika to restore entries, so a restore becomes
    // an undo step here.
    okno.setObnovenie([this](const QList<QJsonObject> &zaznamy) { return ObnovitZDennika(zaznamy); });
    okno.Zobrazit(kod);
}

VysledokObnovenia frmMain::ObnovitZDennika(const QList<QJsonObject> &zaznamy)
{
    pripojitUpravy();
    // Taken before the restore with no code given; the restored codes are passed when it is
    // completed.
    claZmenaDatabazy zmena = claZmenaDatabazy::Pred(*Zariadenie, {});
    const VysledokObnovenia v = ObnovitIdentifikatory(*Zariadenie, zaznamy);
    // Nothing restored means no step, no journal entry and no redraw.
    if (v.obnovene.isEmpty())
        return v;
    // An undoable step like any other change.
    zmena.Po(*Zariadenie, v.obnovene);
    QString chyba;
    claUpravyDatabazy::Aktualne()->Zapisat(QLatin1String(claDennik::kObnoveny), std::move(zmena), {}, &chyba);
    if (!chyba.isEmpty())
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
    // The redraw selects the first restored code.
    m_timPrekresliIdentifikatory->Prekreslit(v.obnovene.front());
    AktualizovatTitulok();
    return v;
}

// ---------------------------------------------------------------- the file watched

void frmMain::vytvoritSledovanie()
{
    // The watcher's notice goes on the status bar's left, apart from the door's state.
    lblSledovanie = new QLabel(this);
    lblSledovanie->setObjectName(QStringLiteral("lblSledovanie"));
    lblSledovanie->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(lblSledovanie);
    m_sledovanie = new claSledovanieDatabazy(this);
    m_sledovanie->setObjectName(QStringLiteral("claSledovanieDatabazy"));
    // Nothing changes under an open dialog or a running command.
    m_sledovanie->setPozastavene([this] {
        // m_ponukaKopie also covers the gaps between ponuknutKopiu's questions, when no dialog is
        // open.
        return m_unloaded || !isVisible() || m_ponukaKopie || QApplication::activeModalWidget() != nullptr;
    });
    // Reloading goes through the window, so the selection and the scroll positions survive it.
    m_sledovanie->setNacitatZnova([this] { return nacitatZnova(); });
    // The notice text goes straight to the label.
    connect(m_sledovanie, &claSledovanieDatabazy::OznamZmeneny, lblSledovanie, &QLabel::setText);
    connect(m_sledovanie, &claSledovanieDatabazy::SuborZmizol, this, &frmMain::suborZmizol);
    connect(m_sledovanie, &claSledovanieDatabazy::KopiaNajdena, this, &frmMain::ponuknutKopiu);
}

bool frmMain::nacitatZnova()
{
    // Selection, current row and scroll positions are saved by code, not by row, since rows can
    // move in the reloaded list.
    const QStringList kody = OznaceneKody();
    const QModelIndex aktualny = lstZoznamIdentifikatorov->currentIndex();
    const QString kodAktualneho = aktualny.isValid() ? m_model->Kod(aktualny.row()) : QString();
    const int zvisle = lstZoznamIdentifikatorov->verticalScrollBar()->value();
    const int vodorovne = lstZoznamIdentifikatorov->horizontalScrollBar()->value();
    // A failed reload leaves list and selection as they were.
    if (!m_prikazy->NacitatZnova())
        return false;
    // Another program's version is no change of this window's: like an
    // opened database it starts without undo steps (the redraw clears them).
    timPrekresliIdentifikatory_Timer();
    QItemSelection vyber;
    for (const QString &kod : kody) {
        const int r = m_model->NajstKod(kod.toLower());
        if (r >= 0)
            vyber.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
    }
    QItemSelectionModel *sm = lstZoznamIdentifikatorov->selectionModel();
    const int r = kodAktualneho.isEmpty() ? -1 : m_model->NajstKod(kodAktualneho.toLower());
    if (r >= 0)
        sm->setCurrentIndex(m_model->index(r, aktualny.column()), QItemSelectionModel::NoUpdate);
    sm->select(vyber, QItemSelectionModel::ClearAndSelect);
    // The scroll positions are restored last, after every selection call.
    lstZoznamIdentifikatorov->verticalScrollBar()->setValue(zvisle);
    lstZoznamIdentifikatorov->horizontalScrollBar()->setValue(vodorovne);
    return true;
}

void frmMain::suborZmizol()
{
    // The data lives on only in the window: closing asks to save it.
    Zariadenie->setZmenyBoli(true);
    // No stack index counts as saved any more, so undoing cannot clear the change mark either.
    m_zasobnik->resetClean();
    AktualizovatTitulok();
}

void frmMain::ponuknutKopiu(const QString &kopia)
{
    // A database open read-only belongs to the program that holds it.
    if (m_prikazy->LenNaCitanie())
        return;
    // Set for the whole offer, so the watcher stays paused between its questions, the merge and
    // the save.
    m_ponukaKopie = true;
    const QString meno = QFileInfo(kopia).fileName();
    const UiDialogs::Answer a = UiDialogs::message(
        LokalizujText(QStringLiteral("Vedľa databázy leží kópia ~!1, ktorú zanechala synchronizácia súborov, keď sa "
                                     "databáza zmenila na dvoch počítačoch naraz. Zlúčiť ju s otvorenou databázou?"),
                      {meno}),
        UiDialogs::YesNo, UiDialogs::Question, UiDialogs::AnswerYes, this);
    // Each step runs only if the one before succeeded: merge, save, then the question about
    // deleting. The error shows only when the remove fails and the copy still exists.
    if (a == UiDialogs::AnswerYes && m_prikazy->ZlucitSoSuborom(kopia) && ulozit()
        && UiDialogs::message(LokalizujText(QStringLiteral("Kópia ~!1 je zlúčená a databáza uložená. Vymazať kópiu?"),
                                            {meno}),
                              UiDialogs::YesNo, UiDialogs::Question, UiDialogs::AnswerYes, this)
               == UiDialogs::AnswerYes
        && !QFile::remove(kopia) && QFileInfo::exists(kopia))
        UiDialogs::message(SpravaSuboru(NA_PREKLAD("Kópiu nie je možné vymazať"), kopia), UiDialogs::Ok,
                           UiDialogs::Exclamation, UiDialogs::None, this);
    // Cleared on every path through the offer, so the watcher resumes.
    m_ponukaKopie = false;
}
