#pragma once

#include "model/claStavDveri.h"
#include "model/modObnovenieIdentifikatorov.h"
#include "platform/UiDialogs.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class claPoradieInstancie;
#include <vector>

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QTreeView;
class QUndoStack;
class QUndoView;
class claZariadenie;
class claModelZoznamuIdentifikatorov;
class claPrikazySuborov;
class claSledovanieDatabazy;
class claTlacidloSObrazkom;
class frmKomunikacia;
class frmVlastnostiZariadenia;
class timPrekresliIdentifikatory;

// The main window: the identifier list of the open database Zariadenie and
// every command of the program.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Shows the window and loads the database (the window's load): the file
    // given, as the open command opens one, or else the last one.
    void Zobrazit(const QString &subor = QString());
    void AktualizovatTitulok();
    // The door's state in the status bar, from the journal and the list as it is now.
    void AktualizovatStavDveri();
    void AktualizovatPocty();
    // The unsaved-changes question; true when closing may go on.
    bool Form_QueryUnload();

    // The redraw request object that dialogs receive as timPrekreslenie.
    timPrekresliIdentifikatory *timPrekreslenie() const { return m_timPrekresliIdentifikatory; }
    // Codes of the selected items in the list's current order.
    QStringList OznaceneKody() const;
    // Code of the first selected item in the list's current order, or empty.
    QString PrvyOznacenyKod() const;
    int StlpecTriedenia() const { return m_stlpecTriedenia; }
    bool TriedenieVzostupne() const { return m_triedenieVzostupne; }

    static QIcon IkonaProgramu();

    // The undo steps of the open database.
    QUndoStack *ZasobnikUprav() const { return m_zasobnik; }

public Q_SLOTS:
    // Database and identifier commands.
    void cmdVolbaDatabazovehoSuboru_Click();
    void cmdUlozit_Click();
    void mnuSaveAs_Click();
    void cmdVlastnostiZariadenia_Click();
    void cmdPridatIdentifikator_Click();
    void cmdVlastnostiIdentifikatora_Click();
    void cmdVymazzatIdentifikator_Click();
    void mnuNovaInstalacia_Click();
    void mnuKoniec_Click();
    // Device tasks, each in a fresh communication window.
    void cmdPoslatIdentifikatoryNaZariadenie_Click();
    void cmdPripravitPrenosovyCip_Click();
    void cmdNacitatIdentifikatoryZoZariadenia_Click();
    // Reads the device's list and shows how it differs from the database.
    void cmdPorovnatSoZariadenim_Click();
    // Search, application settings and the handover protocol.
    void cmdHladanieIdentifikatora_Click();
    void cmdNastavenieAplikacie_Click();
    void mnuPreberaciProtokol_Click();
    // The journal of the open database, whole or of the selected identifier.
    void mnuDennik_Click();
    void mnuHistoriaIdentifikatora_Click();
    // Marks the selected identifiers lost or found, as one undoable step.
    void mnuOznacitStrateny_Click();
    void mnuOznacitNajdeny_Click();
    // Undo, redo and the list of steps.
    void mnuSpat_Click();
    void mnuZnova_Click();
    void mnuHistoriaUprav_Click();
    // The operator's guide in the browser, and the program's facts.
    void mnuPrirucka_Click();
    void mnuOPrograme_Click();

    // The list passes the clicked column's one-based index.
    void lstZoznamIdentifikatorov_ColumnClick(int stlpec);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void timPrekresliIdentifikatory_Timer();
    // Enables the commands that work on the selection exactly when there
    // is one, and shows the counts; called whenever the selection changes.
    void AktualizovatStavPrikazov();

private:
    // One action per command, the menus that hold them, and the window's
    // controls with the buttons that stand for them, laid out by rozlozit.
    void vytvoritPrikazy();
    void vytvoritMenu();
    void vytvoritOvladacie();
    void rozlozit();
    // The commands that need a selection.
    QList<QAction *> prikazyVyberu() const;
    void spustitUlohu(const QString &otazka, UiDialogs::Icon ikona,
                      void (frmKomunikacia::*uloha)(timPrekresliIdentifikatory *));
    void Form_Load(const QString &subor);
    // Another database took the place of the open one: the sort returns to
    // its default.
    void InaDatabaza();
    void Form_Activate();
    void Form_Unload();
    void KopirovatDoSchranky();
    void oznacitStratu(bool strateny);
    // The rows' menu at pos (in the list's viewport).
    void ukazatKontextoveMenu(const QPoint &pos);
    void ExportIbtn();
    // The steps belong to the database open now: another one clears them,
    // and each change made on it becomes a step.
    void pripojitUpravy();
    // The undo and redo commands name the step they would take.
    void AktualizovatTextyUprav();
    // The journal window's restore, applied to the open database as a change.
    VysledokObnovenia ObnovitZDennika(const QList<QJsonObject> &zaznamy);
    void otvoritDennik(const QString &kod);
    void nastavitStlpce();
    // The panel's width, after the texts are translated.
    void NastavitSirkuPanelu();
    // The window's place and size in the settings file; true when it was
    // maximised.
    void UlozitGeometriu();
    bool ObnovitGeometriu();
    // Selected rows in the current order, ascending.
    std::vector<int> oznaceneRiadky() const;
    int twipsX(int twips) const;
    int twipsY(int twips) const;
    // The saves of the commands: the undo steps are in the saved state
    // after one succeeded.
    bool ulozit();
    // What other programs do to the open database's file: their save is
    // loaded at once when nothing here is unsaved (the selection and the
    // list's place stay), a file gone leaves the data unsaved, and a
    // synchronisation service's copy beside it is offered for merging.
    void vytvoritSledovanie();
    bool nacitatZnova();
    void suborZmizol();
    void ponuknutKopiu(const QString &kopia);

    int m_stlpecTriedenia = -1;
    bool m_triedenieVzostupne = true;
    bool m_unloaded = false;
    QRect m_normalnaGeometria;
    bool m_maximalizovane = false;
    bool m_geometriaZnama = false;
    // Held while the window lives, so a second instance opens beside it.
    std::unique_ptr<claPoradieInstancie> m_poradieInstancie;

    QWidget *picSuboroveMenu = nullptr;
    QWidget *picMenuZariadenia = nullptr;
    claTlacidloSObrazkom *cmdVolbaDatabazovehoSuboru = nullptr;
    claTlacidloSObrazkom *cmdUlozit = nullptr;
    claTlacidloSObrazkom *cmdVlastnostiZariadenia = nullptr;
    claTlacidloSObrazkom *cmdPoslatIdentifikatoryNaZariadenie = nullptr;
    claTlacidloSObrazkom *cmdPripravitPrenosovyCip = nullptr;
    claTlacidloSObrazkom *cmdHladanieIdentifikatora = nullptr;
    claTlacidloSObrazkom *cmdNacitatIdentifikatoryZoZariadenia = nullptr;
    claTlacidloSObrazkom *cmdPorovnatSoZariadenim = nullptr;
    claTlacidloSObrazkom *cmdNastavenieAplikacie = nullptr;
    claTlacidloSObrazkom *cmdPridatIdentifikator = nullptr;
    claTlacidloSObrazkom *cmdVlastnostiIdentifikatora = nullptr;
    claTlacidloSObrazkom *cmdVymazzatIdentifikator = nullptr;
    QLabel *lblPocetIdentifikatorov = nullptr;
    QLabel *lblStavDveri = nullptr;
    claPamatStavuDveri m_pamatStavuDveri;
    QTreeView *lstZoznamIdentifikatorov = nullptr;
    claModelZoznamuIdentifikatorov *m_model = nullptr;
    timPrekresliIdentifikatory *m_timPrekresliIdentifikatory = nullptr;
    claPrikazySuborov *m_prikazy = nullptr;
    claSledovanieDatabazy *m_sledovanie = nullptr;
    QLabel *lblSledovanie = nullptr;
    bool m_ponukaKopie = false;
    frmVlastnostiZariadenia *m_frmVlastnostiZariadenia = nullptr;

    QUndoStack *m_zasobnik = nullptr;
    std::weak_ptr<claZariadenie> m_zariadenieZasobnika;
    QUndoView *m_historiaUprav = nullptr;

    QMenu *mnuSubor = nullptr;
    QMenu *mnuUpravy = nullptr;
    QAction *mnuSpat = nullptr;
    QAction *mnuZnova = nullptr;
    QAction *mnuHistoriaUprav = nullptr;
    QMenu *mnuIdentifikator = nullptr;
    QMenu *mnuZariadenie = nullptr;
    QAction *mnuNovaInstalacia = nullptr;
    QAction *mnuVolbaDatabazy = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuSaveAs = nullptr;
    QAction *mnuNastaveniaAplikacie = nullptr;
    QAction *mnuImportModulTav = nullptr;
    QAction *mnuImportCsv = nullptr;
    QAction *mnuZlucit = nullptr;
    QAction *mnuExportCsv = nullptr;
    QAction *mnuImportIbtn = nullptr;
    QAction *mnuExportIbtn = nullptr;
    QAction *mnuKoniec = nullptr;
    QAction *mnuDennik = nullptr;
    QAction *mnuHistoriaIdentifikatora = nullptr;
    QAction *mnuOznacitStrateny = nullptr;
    QAction *mnuOznacitNajdeny = nullptr;
    QAction *mnuPridatNovyIdentifikatorDoZoznamu = nullptr;
    QAction *mnuVlastnostiIdentifikatora = nullptr;
    QAction *mnuVymazatIdentifikator = nullptr;
    QAction *mnuKopirovatDoSchranky = nullptr;
    QAction *mnuVlozitZoSchranky = nullptr;
    QAction *mnuHladanieIdentifikatora = nullptr;
    QAction *mnuPreberaciProtokol = nullptr;
    QAction *mnuVlastnostiZariadenia = nullptr;
    QAction *mnuPoslatIdentifikatoryNaZariadenie = nullptr;
    QAction *mnuPripravitPrenosovyCip = nullptr;
    QAction *mnuNacitatIdentifikatoryZoZariadenia = nullptr;
    QAction *mnuPorovnatSoZariadenim = nullptr;
    QMenu *mnuPomocnik = nullptr;
    QAction *mnuPrirucka = nullptr;
    QAction *mnuOPrograme = nullptr;
};
