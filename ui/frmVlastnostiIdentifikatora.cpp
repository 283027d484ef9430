/*
 * A modal dialog that creates or edits one identifier of the database held in Zariadenie.
 * NovyIdentifikator and VlastnostiIdentifikatora set m_aktualny (null for a new one) and the
 * redraw object, then Form_Load fills the controls and exec runs the dialog. The reader object
 * m_citacka writes codes into txtIdentifikator. In bulk mode, a valid code confirms itself, and
 * after saving the dialog reloads for the next key instead of closing. cmdOk_Click checks the
 * input, writes the fields, records the before and after state with a journal action, and asks for
 * the list to be redrawn; m_potvrdzuje blocks re-entry while it runs.
 */
#include "ui/frmVlastnostiIdentifikatora.h"

#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modMain.h"
#include "model/claIdentifikator.h"
#include "model/claZariadenie.h"
#include "app/claUpravyDatabazy.h"
#include "app/claStrataVsade.h"
#include "model/modDowCRC.h"
#include "platform/TeboClock.h"
#include "platform/UiDialogs.h"
#include "ui/claCitackaIdentifikatorov.h"
#include "ui/claValidatorKodu.h"
#include "model/modVlastnostiIdentifikatora.h"
#include "app/timPrekresliIdentifikatory.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The label becomes the field's buddy, so its mnemonic moves focus to that field.
QLabel *popis(const QString &text, const char *meno, QWidget *pre, QWidget *rodic)
{
    auto *l = new QLabel(text, rodic);
    l->setObjectName(QLatin1String(meno));
    l->setBuddy(pre);
    return l;
}

// A line edit with a name and a tooltip; the callers always pass this dialog as parent.
QLineEdit *pole(const char *meno, const QString &tip, QWidget *rodic)
{
    auto *t = new QLineEdit(rodic);
    t->setObjectName(QLatin1String(meno));
    t->setToolTip(tip);
    return t;
}
} // namespace

frmVlastnostiIdentifikatora::frmVlastnostiIdentifikatora(QWidget *parent) : claDialogSoZmenami(parent)
{
    setObjectName(QStringLiteral("frmVlastnostiIdentifikatora"));
    setModal(true);

    txtIdentifikator = pole("txtIdentifikator",
                            QStringLiteral("Zadajte kód identifikátora, prípadne priložte identifikátor k čítačke"), this);
    // A pasted code may carry blanks or separators; the validator keeps
    // its sixteen digits.
    txtIdentifikator->setMaxLength(claValidatorKodu::kDlzkaSOddelovacmi);
    txtIdentifikator->setValidator(new claValidatorKodu(txtIdentifikator));
    txtIdentifikator->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for sixteen digits and a little more.
    txtIdentifikator->setMinimumWidth(
        txtIdentifikator->fontMetrics().horizontalAdvance(QStringLiteral("0123456789abcdefWW")));
    txtPriezvisko = pole("txtPriezvisko",
                         QStringLiteral("Do tohoto poľa môžete zadať priezvisko majiteľa identifikátora"), this);
    txtMeno = pole("txtMeno", QStringLiteral("Do tohoto poľa môžete zadať meno majiteľa identifikátora"), this);
    // No tooltip here: Form_Load sets a translated one on every load.
    txtPoradoveCisloPreMenoPriezvisko = pole("txtPoradoveCisloPreMenoPriezvisko", QString(), this);
    cmdVygenerovatNovePoradoveCislo = new QPushButton(QStringLiteral("..."), this);
    cmdVygenerovatNovePoradoveCislo->setObjectName(QStringLiteral("cmdVygenerovatNovePoradoveCislo"));
    cmdVygenerovatNovePoradoveCislo->setToolTip(QStringLiteral(
        "Stlačte tlačidlo na vygenerovanie nového poradového čísla pre dané priezvisko/meno"));
    // The small button does not become default when it takes focus.
    cmdVygenerovatNovePoradoveCislo->setAutoDefault(false);
    txtPoschodie = pole("txtPoschodie",
                        QStringLiteral("Do tohoto poľa môžete zadať poschodie kde býva majiteľ identifikátora"), this);
    txtCisloBytuKancelarie = pole(
        "txtCisloBytuKancelarie",
        QStringLiteral("Do tohoto poľa môžete zadať číslo bytu/kancelárie kde býva majiteľ identifikátora"), this);
    txtPoznamky = new QPlainTextEdit(this);
    txtPoznamky->setObjectName(QStringLiteral("txtPoznamky"));
    txtPoznamky->setToolTip(
        QStringLiteral("Do tohoto poľa je možné zadať poznámky súvisiace s majiteľom identifikátora"));
    // Tab leaves the notes field instead of inserting a tab character.
    txtPoznamky->setTabChangesFocus(true);
    chkStrateny = new QCheckBox(QStringLiteral("Stratený"), this);
    chkStrateny->setObjectName(QStringLiteral("chkStrateny"));
    chkAutomatickeZalozenieIdentifikatorov =
        new QCheckBox(QStringLiteral("Hromadné založenie nových identifikátorov"), this);
    chkAutomatickeZalozenieIdentifikatorov->setObjectName(QStringLiteral("chkAutomatickeZalozenieIdentifikatorov"));
    chkAutomatickeZalozenieIdentifikatorov->setToolTip(
        QStringLiteral("Označte políčko, ak si želáte aby identifikátor bol automaticky založený do zoznamu po "
                       "priložení identifikátora k čítačke"));
    lstPosledneZalozeneIdentifikatory = new QListWidget(this);
    lstPosledneZalozeneIdentifikatory->setObjectName(QStringLiteral("lstPosledneZalozeneIdentifikatory"));
    lstPosledneZalozeneIdentifikatory->setToolTip(QStringLiteral("Zoznam naposledy založených identifikátorov"));
    // Shown only in bulk mode, by zobrazitZoznam.
    lstPosledneZalozeneIdentifikatory->setVisible(false);
    lblStavCitacky = new QLabel(this);
    lblStavCitacky->setObjectName(QStringLiteral("lblStavCitacky"));
    lblStavCitacky->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    lblStavCitacky->setWordWrap(true);
    // Stays hidden until the reader reports that it was lost.
    lblStavCitacky->setVisible(false);
    cmdVytvoritPodobnyIdentifikator = new QPushButton(QStringLiteral("Vytvoriť podobný identifikátor"), this);
    cmdVytvoritPodobnyIdentifikator->setObjectName(QStringLiteral("cmdVytvoritPodobnyIdentifikator"));
    cmdVytvoritPodobnyIdentifikator->setToolTip(
        QStringLiteral("Stlačte tlačidlo, ak si želáte  vytvoriť nový identifikátor s podobnými vlastnosťami"));
    cmdVytvoritPodobnyIdentifikator->setAutoDefault(false);
    vytvoritOkNaspat();

    auto *grid = new QGridLayout;
    int r = 0;
    grid->addWidget(popis(QStringLiteral("Kód identifikátora"), "lblIdentifikator", txtIdentifikator, this), r, 0);
    grid->addWidget(txtIdentifikator, r++, 1, 1, 2);
    grid->addWidget(popis(QStringLiteral("Priezvisko"), "lblPriezvisko", txtPriezvisko, this), r, 0);
    grid->addWidget(txtPriezvisko, r++, 1, 1, 2);
    grid->addWidget(popis(QStringLiteral("Meno"), "lblMeno", txtMeno, this), r, 0);
    grid->addWidget(txtMeno, r++, 1, 1, 2);
    grid->addWidget(popis(QStringLiteral("Poradové číslo pre príslušné priezvisko/meno"),
                          "lblPoradoveCisloPreMenoPriezvisko", txtPoradoveCisloPreMenoPriezvisko, this),
                    r, 0);
    grid->addWidget(txtPoradoveCisloPreMenoPriezvisko, r, 1);
    grid->addWidget(cmdVygenerovatNovePoradoveCislo, r++, 2);
    grid->addWidget(popis(QStringLiteral("Poschodie"), "lblPoschodie", txtPoschodie, this), r, 0);
    grid->addWidget(txtPoschodie, r++, 1, 1, 2);
    grid->addWidget(popis(QStringLiteral("Číslo bytu/kancelárie"), "lblCisloBytuKancelarie",
                          txtCisloBytuKancelarie, this),
                    r, 0);
    grid->addWidget(txtCisloBytuKancelarie, r++, 1, 1, 2);
    grid->addWidget(popis(QStringLiteral("Poznámky"), "lblPoznamky", txtPoznamky, this), r, 0, Qt::AlignTop);
    grid->addWidget(txtPoznamky, r, 1, 1, 2);
    // The notes row takes the spare height while the list below it is hidden.
    grid->setRowStretch(r++, 1);
    grid->addWidget(chkStrateny, r++, 1, 1, 2);
    grid->addWidget(chkAutomatickeZalozenieIdentifikatorov, r++, 0, 1, 3);
    grid->addWidget(lstPosledneZalozeneIdentifikatory, r, 0, 1, 3);
    // The row is remembered so zobrazitZoznam can give the list its height when it appears.
    m_radokZoznamu = r++;
    m_grid = grid;
    // About six lines of text, so several saved keys stay in view.
    lstPosledneZalozeneIdentifikatory->setMinimumHeight(6 * fontMetrics().height());
    grid->addWidget(lblStavCitacky, r++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // Just wide enough for its dots plus 16 pixels, however wide the layout grows.
    cmdVygenerovatNovePoradoveCislo->setFixedWidth(
        cmdVygenerovatNovePoradoveCislo->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);

    rozlozit(grid, cmdVytvoritPodobnyIdentifikator);
    resize(560, 420);

    // The reader is bound to the code field and emits CitackaStratena when it goes away.
    m_citacka = new claCitackaIdentifikatorov(txtIdentifikator, this);
    connect(m_citacka, &claCitackaIdentifikatorov::CitackaStratena, this,
            &frmVlastnostiIdentifikatora::citackaStratena);

    connect(cmdOk, &QPushButton::clicked, this, &frmVlastnostiIdentifikatora::cmdOk_Click);
    connect(cmdVytvoritPodobnyIdentifikator, &QPushButton::clicked, this,
            &frmVlastnostiIdentifikatora::cmdVytvoritPodobnyIdentifikator_Click);
    connect(cmdVygenerovatNovePoradoveCislo, &QPushButton::clicked, this,
            &frmVlastnostiIdentifikatora::cmdVygenerovatNovePoradoveCislo_Click);
    connect(chkStrateny, &QCheckBox::clicked, this, &frmVlastnostiIdentifikatora::chkStrateny_Click);
    connect(chkAutomatickeZalozenieIdentifikatorov, &QCheckBox::clicked, this,
            &frmVlastnostiIdentifikatora::chkAutomatickeZalozenieIdentifikatorov_Click);
    // A code change goes through txtIdentifikator_Change, which can also confirm the dialog in
    // bulk mode.
    connect(txtIdentifikator, &QLineEdit::textChanged, this, &frmVlastnostiIdentifikatora::txtIdentifikator_Change);
    // First name and sequence number do not count as changes.
    connect(txtPriezvisko, &QLineEdit::textChanged, this, &frmVlastnostiIdentifikatora::zmena);
    connect(txtPoschodie, &QLineEdit::textChanged, this, &frmVlastnostiIdentifikatora::zmena);
    connect(txtCisloBytuKancelarie, &QLineEdit::textChanged, this, &frmVlastnostiIdentifikatora::zmena);
    connect(txtPoznamky, &QPlainTextEdit::textChanged, this, &frmVlastnostiIdentifikatora::zmena);
    EnterVPoliNovyRiadok(txtPoznamky, cmdOk);
}

frmVlastnostiIdentifikatora::~frmVlastnostiIdentifikatora()
{
    // The reader is closed with the dialog, even when exec ended some other way.
    m_citacka->Zatvorit();
}

void frmVlastnostiIdentifikatora::NovyIdentifikator(timPrekresliIdentifikatory *timPrekreslenie)
{
    // A null record marks the dialog as creating a new identifier.
    m_aktualny.reset();
    m_timerPrekreslenia = timPrekreslenie;
    Form_Load();
    txtIdentifikator->setFocus();
    exec();
    // The reader is closed once the dialog ends, so no port stays open between showings.
    m_citacka->Zatvorit();
}

void frmVlastnostiIdentifikatora::VlastnostiIdentifikatora(const QString &kod_identifikatora_LCase,
                                                           timPrekresliIdentifikatory *timPrekreslenie)
{
    m_timerPrekreslenia = timPrekreslenie;
    // The lookup key is the lowercase code; for an unknown code the dialog is never shown.
    IdentifikatorPtr id = Zariadenie->Identifikatory().Item(kod_identifikatora_LCase);
    if (!id)
        return;
    m_aktualny = id;
    Form_Load();
    txtPriezvisko->setFocus();
    exec();
    m_citacka->Zatvorit();
}

void frmVlastnostiIdentifikatora::Form_Load()
{
    if (parentWidget())
        setWindowIcon(parentWidget()->window()->windowIcon());
    // Forms are translated once per dialog, even though a bulk run reloads it many times.
    if (!m_prelozene) {
        LokalizujFormular(this);
        m_prelozene = true;
    }
    // The tooltips are translated on each load, after the form itself.
    chkStrateny->setToolTip(LokalizujText(QStringLiteral(
        "Označte toto políčko, ak nahlásili že identifikátor je momentálne stratený alebo nepoužiteľný. V tomto "
        "prípade identifikátor zostane v databáze, len nebude nakonfigurovaný na zariadení aby nebolo možné "
        "použiť")));
    txtPoradoveCisloPreMenoPriezvisko->setToolTip(LokalizujText(QStringLiteral(
        "Do tohoto poľa môžete zadať poradové číslo pre príslušné priezvisko/meno(Takto sa dajú rozlíšiť "
        "identifikátory vydané pre jeden byt. Ak priezvisko je napr. Kováčovci, tak sem je možné dať hodnoty "
        "napr. 1, pre iný identifikátor 2, atď.)")));

    // A reader that went away is not opened again by this dialog (each
    // attempt would ask for a port); the status line keeps saying so, and a
    // fresh dialog tries again.
    const bool citackaStratena = m_citacka->Stratena();
    // Each load first closes the reader; only the new-identifier branch opens it again, so an edit
    // never listens for keys.
    m_citacka->Zatvorit();
    if (!citackaStratena) {
        lblStavCitacky->clear();
        lblStavCitacky->setVisible(false);
    }

    if (!m_aktualny) {
        setWindowTitle(LokalizujText(QStringLiteral("Nový identifikátor")));
        if (!citackaStratena)
            m_citacka->Otvorit(this);
        txtIdentifikator->clear();
        txtIdentifikator->setReadOnly(false);
        // The default palette undoes the read-only background left from an earlier edit load, as
        // when "similar identifier" follows an edit.
        txtIdentifikator->setBackgroundRole(QPalette::Base);
        txtIdentifikator->setPalette(QPalette());
        chkAutomatickeZalozenieIdentifikatorov->setVisible(true);
        // The tick survives reloads, so a bulk run goes on with the list still shown.
        zobrazitZoznam(chkAutomatickeZalozenieIdentifikatorov->isChecked());
        cmdVytvoritPodobnyIdentifikator->setVisible(false);
    } else {
        setWindowTitle(LokalizujText(QStringLiteral("Vlastnosti identifikátora")));
        txtIdentifikator->setText(m_aktualny->KodIdentifikatoraLCase());
        txtIdentifikator->setReadOnly(true);
        // Read-only: the dialog's own background.
        QPalette p = txtIdentifikator->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        txtIdentifikator->setPalette(p);
        txtPriezvisko->setText(m_aktualny->Priezvisko());
        txtMeno->setText(m_aktualny->Meno());
        txtPoschodie->setText(m_aktualny->Poschodie());
        txtCisloBytuKancelarie->setText(m_aktualny->CisloBytuKancelarie());
        QString poznamky = m_aktualny->Poznamky();
        // CRLF becomes LF for the editor; cmdOk_Click normalises the lines again before saving.
        poznamky.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        txtPoznamky->setPlainText(poznamky);
        const qint32 pc = m_aktualny->PoradoveCisloPreDanePriezvisko();
        // Zero shows as an empty field, and an empty field reads back as zero in cmdOk_Click.
        txtPoradoveCisloPreMenoPriezvisko->setText(pc != 0 ? QString::number(pc) : QString());
        chkStrateny->setChecked(m_aktualny->FlagStrateny());
        nastavitVzhladStrateneho();
        chkAutomatickeZalozenieIdentifikatorov->setVisible(false);
        zobrazitZoznam(false);
        cmdVytvoritPodobnyIdentifikator->setVisible(true);
    }
    // Filling the fields fired their change signals; only the operator's edits after this point
    // count.
    setZmenyBoli(false);
}

bool frmVlastnostiIdentifikatora::hromadne() const
{
    // The visibility test ignores a tick left from a new-identifier load while an existing record
    // is being edited, because the box is hidden then.
    return chkAutomatickeZalozenieIdentifikatorov->isChecked()
           && chkAutomatickeZalozenieIdentifikatorov->isVisibleTo(this);
}

void frmVlastnostiIdentifikatora::varovanie(const QString &text)
{
    UiDialogs::message(text, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
}

void frmVlastnostiIdentifikatora::cmdOk_Click()
{
    // No reader input while a confirmation (and its messages) is under way.
    if (m_potvrdzuje)
        return;
    // Koniec's destructor runs on every return below: it clears this flag and restarts the
    // reader's timer if the timer was running before, a port or OWFS source is present, the reader
    // is not lost and the timer is not running yet.
    m_potvrdzuje = true;
    QTimer *tim = m_citacka->timZadanieIdentifikatora();
    const bool citackaBezala = tim->isActive();
    // No reader input is taken while the checks and messages are under way.
    tim->stop();
    struct Koniec {
        frmVlastnostiIdentifikatora *d;
        bool bezala;
        ~Koniec()
        {
            d->m_potvrdzuje = false;
            QTimer *t = d->m_citacka->timZadanieIdentifikatora();
            if (bezala && (d->m_citacka->PortCitacky() || d->m_citacka->ZdrojOwfs()) && !d->m_citacka->Stratena() && !t->isActive())
                t->start();
        }
    } koniec{this, citackaBezala};

    // Codes are compared and stored trimmed and lowercase.
    const QString kod = txtIdentifikator->text().trimmed().toLower();

    // Ends a bulk run: an empty code after at least one saved key closes the dialog without asking
    // about changes.
    if (kod.isEmpty() && chkAutomatickeZalozenieIdentifikatorov->isChecked()
        && lstPosledneZalozeneIdentifikatory->count() > 0) {
        setZmenyBoli(false);
        accept();
        return;
    }

    const bool novy = !m_aktualny;
    // A new identifier is built in a fresh object; an edit writes straight into the existing
    // record.
    auto ciel = novy ? std::make_shared<claIdentifikator>() : m_aktualny;

    // The second argument is true here and false in the change handlers' silent checks.
    if (!KontrolaIdentifikatora(kod, true)) {
        txtIdentifikator->setFocus();
        return;
    }

    // Only a new identifier's code is editable, so only then is the whole list scanned for the
    // same code.
    if (!txtIdentifikator->isReadOnly()) {
        for (const IdentifikatorPtr &id : Zariadenie->Identifikatory()) {
            if (id->KodIdentifikatoraLCase() == kod) {
                varovanie(LokalizujText(QStringLiteral("Už existuje identifikátor s takýmto kódom"))
                          + QStringLiteral("\r\n") + id->SuhrnnyPopis());
                return;
            }
        }
    }

    qint32 n = 0;
    switch (PrecitatPoradoveCislo(txtPoradoveCisloPreMenoPriezvisko->text(), &n)) {
    // Empty means zero, except in bulk mode, where a number is generated and read back from the
    // field.
    case PoradoveCisloStav::Prazdne:
        n = 0;
        if (chkAutomatickeZalozenieIdentifikatorov->isChecked()) {
            cmdVygenerovatNovePoradoveCislo_Click();
            PrecitatPoradoveCislo(txtPoradoveCisloPreMenoPriezvisko->text(), &n);
        }
        break;
    case PoradoveCisloStav::Platne:
        break;
    // The field gets focus so the operator can correct it; nothing is saved.
    case PoradoveCisloStav::MensieAkoJedna:
        txtPoradoveCisloPreMenoPriezvisko->setFocus();
        varovanie(LokalizujText(QStringLiteral("Poradové číslo musí mať aspoň hodnotu 1")));
        return;
    case PoradoveCisloStav::NieJeCislo:
        txtPoradoveCisloPreMenoPriezvisko->setFocus();
        varovanie(LokalizujText(QStringLiteral("Poradové číslo nie je číselná hodnota")));
        return;
    }

    UdajeIdentifikatora u;
    u.CisloBytuKancelarie = txtCisloBytuKancelarie->text().trimmed();
    u.FlagStrateny = chkStrateny->isChecked();
    // An edit never changes the code; only a new identifier gets one.
    if (novy)
        u.KodIdentifikatoraLCase = kod;
    u.Meno = txtMeno->text().trimmed();
    u.PoradoveCisloPreDanePriezvisko = n;
    u.Poschodie = txtPoschodie->text().trimmed();
    u.Poznamky = claIdentifikator::NormalizovatRiadky(txtPoznamky->toPlainText()).trimmed();
    u.Priezvisko = txtPriezvisko->text().trimmed();
    // One record before and after: an edit stays cheap in a long list.
    const QString kodPred = novy ? QString() : m_aktualny->KodIdentifikatoraLCase();
    // The snapshot holds a single record (or none for a new one), so an edit in a long list stays
    // cheap.
    claZmenaDatabazy zmena = claZmenaDatabazy::Pred(*Zariadenie, novy ? QStringList() : QStringList{kodPred});
    // The database is marked changed only when writing the fields reported a change.
    if (ZapisatUdaje(u, *ciel))
        Zariadenie->setZmenyBoli(true);

    if (novy) {
        // When Add returns null, m_aktualny stays null and the snapshot below falls back to the
        // typed code.
        IdentifikatorPtr ulozeny = Zariadenie->Identifikatory().Add(
            ciel->KodIdentifikatoraLCase(), ciel->FlagStrateny(), ciel->PoradoveCisloPreDanePriezvisko(),
            ciel->CisloBytuKancelarie(), ciel->Poschodie(), ciel->Poznamky(), ciel->Meno(), ciel->Priezvisko());
        if (ulozeny)
            m_aktualny = ulozeny;
        Zariadenie->setZmenyBoli(true);
    }
    zmena.Po(*Zariadenie, {m_aktualny ? m_aktualny->KodIdentifikatoraLCase() : kod});
    // New gives "added". An edit that changed more than the lost flag gives "edited". An edit that
    // changed only that flag gives "lost" or "found", from its new value.
    const QString akcia = novy                ? QLatin1String(claDennik::kPridany)
                          : !zmena.LenStrata() ? QLatin1String(claDennik::kUpraveny)
                          : u.FlagStrateny     ? QLatin1String(claDennik::kStrateny)
                                               : QLatin1String(claDennik::kNajdeny);
    QString chybaDennika;
    // A journal failure is reported, but the change itself stays.
    claUpravyDatabazy::Aktualne()->Zapisat(akcia, std::move(zmena), {}, &chybaDennika);
    if (!chybaDennika.isEmpty())
        varovanie(chybaDennika);
    // A lost key is blocked on the other doors too.
    if (akcia == QLatin1String(claDennik::kStrateny))
        claStrataVsade::PonuknutVOkne(kod, Zariadenie->FileName(), this);

    // The redraw object gets the saved code so it can redraw that row.
    if (m_timerPrekreslenia)
        m_timerPrekreslenia->Prekreslit(kod);
    // Cleared so that accept, or the reload, does not ask about unsaved changes.
    setZmenyBoli(false);

    if (hromadne() && m_aktualny) {
        // Each saved key is listed with the time, its summary and its code; the newest row is
        // selected and scrolled into view.
        lstPosledneZalozeneIdentifikatory->addItem(TeboClock::now().toString(QStringLiteral("HH:mm:ss"))
                                                   + QLatin1Char(' ') + m_aktualny->SuhrnnyPopis()
                                                   + QStringLiteral(" (") + m_aktualny->KodIdentifikatoraLCase()
                                                   + QLatin1Char(')'));
        lstPosledneZalozeneIdentifikatory->setCurrentRow(lstPosledneZalozeneIdentifikatory->count() - 1);
        lstPosledneZalozeneIdentifikatory->scrollToBottom();
        // Form_Load in vytvoritPodobny opens the reader again, so Koniec must not start its timer.
        koniec.bezala = false; // the reload below opens the reader again
        vytvoritPodobny();
        return;
    }
    // Set only by cmdVytvoritPodobnyIdentifikator_Click: the save ends with a similar new
    // identifier instead of closing.
    if (m_podobnyPoUlozeni) {
        koniec.bezala = false;
        vytvoritPodobny();
        return;
    }
    accept();
}

void frmVlastnostiIdentifikatora::txtIdentifikator_Change()
{
    // A code the database holds already is nothing to lose: after a bulk
    // run whose last key was added before, closing asks nothing.
    if (!kodVDatabaze(txtIdentifikator->text()))
        zmena();
    // In bulk mode a valid code confirms itself. While cmdOk_Click runs, m_potvrdzuje stops the
    // field's clearing in Form_Load from starting it again.
    if (hromadne() && !m_potvrdzuje && KontrolaIdentifikatora(txtIdentifikator->text(), false))
        cmdOk_Click();
}

bool frmVlastnostiIdentifikatora::kodVDatabaze(const QString &text) const
{
    const QString kod = text.trimmed().toLower();
    // Always false while an existing record is edited.
    return !m_aktualny && !kod.isEmpty() && Zariadenie->Identifikatory().Item(kod) != nullptr;
}

void frmVlastnostiIdentifikatora::cmdVytvoritPodobnyIdentifikator_Click()
{
    if (ZmenyBoli()) {
        // The edits would reach only the new identifier; the operator says
        // whether this one keeps them too.
        switch (UiDialogs::message(LokalizujText(QStringLiteral("Zmeny tohto identifikátora neboli uložené. Uložiť ich "
                                                                "pred vytvorením podobného identifikátora?")),
                                   UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerYes, this)) {
        // Saved first, then the similar identifier. When cmdOk_Click refuses the input, it returns
        // before vytvoritPodobny and the dialog stays as it is.
        case UiDialogs::AnswerYes:
            // Saved first; a refused save leaves the dialog as it is.
            m_podobnyPoUlozeni = true;
            cmdOk_Click();
            m_podobnyPoUlozeni = false;
            return;
        // The edits are dropped, and the similar identifier is built from the fields as they are.
        case UiDialogs::AnswerNo:
            break;
        default:
            return;
        }
    }
    vytvoritPodobny();
}

void frmVlastnostiIdentifikatora::vytvoritPodobny()
{
    // Form_Load's new branch clears only the code, so names, floor, room and notes carry over; the
    // sequence number is then generated for them.
    m_aktualny.reset();
    Form_Load();
    cmdVygenerovatNovePoradoveCislo_Click();
    txtIdentifikator->setFocus();
}

void frmVlastnostiIdentifikatora::cmdVygenerovatNovePoradoveCislo_Click()
{
    // The number is derived from the surname, first name and code in the fields now, against the
    // whole identifier list.
    const qint32 n = NavrhnutPoradoveCislo(Zariadenie->Identifikatory(), txtPriezvisko->text(), txtMeno->text(),
                                           txtIdentifikator->text());
    txtPoradoveCisloPreMenoPriezvisko->setText(QString::number(n));
}

void frmVlastnostiIdentifikatora::nastavitVzhladStrateneho()
{
    QPalette p = chkStrateny->palette();
    // A checked box shows red and bold, so a lost key stands out.
    p.setColor(QPalette::WindowText,
               chkStrateny->isChecked() ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
    chkStrateny->setPalette(p);
    QFont f = chkStrateny->font();
    f.setBold(chkStrateny->isChecked());
    chkStrateny->setFont(f);
}

void frmVlastnostiIdentifikatora::chkStrateny_Click()
{
    nastavitVzhladStrateneho();
    zmena();
}

void frmVlastnostiIdentifikatora::chkAutomatickeZalozenieIdentifikatorov_Click()
{
    zobrazitZoznam(chkAutomatickeZalozenieIdentifikatorov->isChecked());
    // A code read before the box was ticked is the run's first, not lost
    // to the next key held to the reader.
    if (hromadne() && !m_potvrdzuje && KontrolaIdentifikatora(txtIdentifikator->text(), false)
        && !kodVDatabaze(txtIdentifikator->text()))
        cmdOk_Click();
}

void frmVlastnostiIdentifikatora::zobrazitZoznam(bool viditelny)
{
    // When the list is hidden its row gets no stretch, so the notes take the room.
    lstPosledneZalozeneIdentifikatory->setVisible(viditelny);
    // The notes take the room while the list is hidden.
    m_grid->setRowStretch(m_radokZoznamu, viditelny ? 2 : 0);
}

void frmVlastnostiIdentifikatora::citackaStratena()
{
    // The message stays visible through reloads, because Form_Load clears it only while the reader
    // is not lost.
    lblStavCitacky->setText(m_citacka->SpravaOStrate());
    lblStavCitacky->setVisible(true);
}
