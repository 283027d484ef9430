/*
 * Shows and stores the program's settings: the ports for the device, the chip writer and the
 * identifier reader, the program language, and the folder and count of dated database backups.
 * Each port button runs the port chooser through OtvoritKomunikacnyPort, which stores the choice,
 * and ObnovitPopisy then redraws the buttons from the Ini values. The backup fields write to Ini
 * when editing ends and again when the dialog finishes. A language change goes through ZvolitJazyk
 * and takes effect at the next start.
 */
#include "comm/frmNastavenia.h"

#include "comm/claOwfsCitacka.h"

#include "app/modJazyk.h"
#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modMain.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "comm/modOtvoreniePortu.h"
#include "model/modDatovaneZalohy.h"
#include "platform/UiDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

frmNastavenia::frmNastavenia(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNastavenia"));
    setWindowTitle(QStringLiteral("Nastavenia"));
    setModal(true);

    // Adds a label and a button on one grid row. The label's name is the button's name without its
    // first three letters, so "cmdPortNaKomunikaciuSoZariadenim" gives
    // "lblPortNaKomunikaciuSoZariadenim". As the button's buddy, the label passes its mnemonic's
    // focus to the button.
    auto makeRow = [this](QGridLayout *grid, int row, const QString &name, const QString &label) {
        auto *l = new QLabel(label, this);
        l->setObjectName(QStringLiteral("lbl") + name.mid(3));
        l->setWordWrap(true);
        auto *b = new QPushButton(this);
        b->setObjectName(name);
        b->setMinimumWidth(160);
        l->setBuddy(b);
        grid->addWidget(l, row, 0);
        grid->addWidget(b, row, 1);
        return b;
    };
    auto *grid = new QGridLayout;
    // The label column takes the spare width.
    grid->setColumnStretch(0, 1);
    cmdPortNaKomunikaciuSoZariadenim = makeRow(grid, 0, QStringLiteral("cmdPortNaKomunikaciuSoZariadenim"),
                                               QStringLiteral("Komunikačný port na spojenie so zariadením"));
    cmdPortNaProgramatorPrenosovehoCipu = makeRow(
        grid, 1, QStringLiteral("cmdPortNaProgramatorPrenosovehoCipu"),
        QStringLiteral("Komunikačný port na spojenie s čítačkou/zapisovačkou prenosového čipu"));
    cmdPortNaZadavanieIdentifikatorov = makeRow(grid, 2, QStringLiteral("cmdPortNaZadavanieIdentifikatorov"),
                                                QStringLiteral("Komunikačný port na zadávanie nových identifikátorov"));
    cmdPortNaZadavanieIdentifikatorov->setToolTip(
        QStringLiteral("Stlačte tlačidlo na zmenu komunikačného portu na zadávanie identifikátorov"));

    auto *lblJazyk = new QLabel(QStringLiteral("Jazyk programu"), this);
    lblJazyk->setObjectName(QStringLiteral("lblJazyk"));
    cboJazyk = new QComboBox(this);
    cboJazyk->setObjectName(QStringLiteral("cboJazyk"));
    cboJazyk->setToolTip(QStringLiteral("Zvoľte jazyk programu; zmena sa prejaví pri ďalšom spustení"));
    // Each language in its own words, so that a reader of either finds it.
    cboJazyk->addItem(QStringLiteral("Slovenčina"), QStringLiteral("sk"));
    cboJazyk->addItem(QStringLiteral("English"), QStringLiteral("en"));
    // Further languages come from the subfolders of the translations folder, taken in name order.
    const QString prekladySpolu = AdresarPrekladov();
    if (!prekladySpolu.isEmpty()) {
        const QStringList ine = QDir(prekladySpolu).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // A subfolder counts only when it is not one of the two built-in codes and it holds a
        // lokalizacia.txt.
        for (const QString &kod : ine)
            if (cboJazyk->findData(kod) < 0 && QFile::exists(prekladySpolu + QLatin1Char('/') + kod + QStringLiteral("/lokalizacia.txt"))) {
                // Each language is named in its own words with the first letter raised, so "de"
                // shows as "Deutsch"; with no name, the folder's code is shown.
                QString meno = QLocale(kod).nativeLanguageName();
                if (!meno.isEmpty())
                    meno[0] = meno[0].toUpper();
                cboJazyk->addItem(meno.isEmpty() ? kod : meno, kod);
            }
    }
    lblJazyk->setBuddy(cboJazyk);
    grid->addWidget(lblJazyk, 3, 0);
    grid->addWidget(cboJazyk, 3, 1);

    auto *lblAdresarZaloh = new QLabel(QStringLiteral("Priečinok dátumových záloh databáz"), this);
    lblAdresarZaloh->setObjectName(QStringLiteral("lblAdresarZaloh"));
    lblAdresarZaloh->setWordWrap(true);
    txtAdresarZaloh = new QLineEdit(this);
    txtAdresarZaloh->setObjectName(QStringLiteral("txtAdresarZaloh"));
    txtAdresarZaloh->setToolTip(QStringLiteral("Pri každom uložení sa sem odloží predchádzajúci obsah databázy; "
                                               "prázdne: bez dátumových záloh"));
    lblAdresarZaloh->setBuddy(txtAdresarZaloh);
    grid->addWidget(lblAdresarZaloh, 4, 0);
    grid->addWidget(txtAdresarZaloh, 4, 1);
    auto *lblPocetZaloh = new QLabel(QStringLiteral("Počet ponechaných záloh jednej databázy"), this);
    lblPocetZaloh->setObjectName(QStringLiteral("lblPocetZaloh"));
    txtPocetZaloh = new QSpinBox(this);
    txtPocetZaloh->setObjectName(QStringLiteral("txtPocetZaloh"));
    // At least one backup is always kept.
    txtPocetZaloh->setRange(1, 9999);
    lblPocetZaloh->setBuddy(txtPocetZaloh);
    grid->addWidget(lblPocetZaloh, 5, 0);
    grid->addWidget(txtPocetZaloh, 5, 1);

    cmdCancel = new QPushButton(QStringLiteral("Naspäť"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *tlacidla = new QHBoxLayout;
    tlacidla->addStretch(1);
    tlacidla->addWidget(cmdCancel);
    auto *hlavny = new QVBoxLayout(this);
    hlavny->addLayout(grid);
    hlavny->addStretch(1);
    hlavny->addLayout(tlacidla);
    resize(560, 270);

    connect(cmdPortNaKomunikaciuSoZariadenim, &QPushButton::clicked, this,
            &frmNastavenia::cmdPortNaKomunikaciuSoZariadenim_Click);
    connect(cmdPortNaProgramatorPrenosovehoCipu, &QPushButton::clicked, this,
            &frmNastavenia::cmdPortNaProgramatorPrenosovehoCipu_Click);
    connect(cmdPortNaZadavanieIdentifikatorov, &QPushButton::clicked, this,
            &frmNastavenia::cmdPortNaZadavanieIdentifikatorov_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNastavenia::cmdCancel_Click);
    connect(cboJazyk, qOverload<int>(&QComboBox::activated), this, &frmNastavenia::cboJazyk_Click);
    connect(txtAdresarZaloh, &QLineEdit::editingFinished, this, &frmNastavenia::txtAdresarZaloh_Change);
    connect(txtPocetZaloh, &QSpinBox::editingFinished, this, &frmNastavenia::txtPocetZaloh_Change);
    // Closed by Esc while typing: what was typed counts all the same.
    connect(this, &QDialog::finished, this, [this] {
        txtAdresarZaloh_Change();
        txtPocetZaloh_Change();
    });

    // Loading.
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    else
        setWindowIcon(QApplication::windowIcon());
    LokalizujFormular(this);
    ObnovitPopisy();
    m_jazyk = JazykProgramu();
    // A language code that is not in the list leaves the box with no choice, because findData
    // gives -1.
    cboJazyk->setCurrentIndex(cboJazyk->findData(m_jazyk));
    txtAdresarZaloh->setText(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR")));
    bool ok = false;
    // A missing, unreadable or non-positive BACKUP_KEEP shows the default count from
    // NastavenieZaloh.
    const int pocet = Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_KEEP")).trimmed().toInt(&ok);
    txtPocetZaloh->setValue(ok && pocet > 0 ? pocet : NastavenieZaloh().ponechat);
}

void frmNastavenia::txtAdresarZaloh_Change()
{
    // The value is trimmed and written only on a change, so closing an untouched dialog leaves
    // BACKUP_DIR as it was.
    const QString v = txtAdresarZaloh->text().trimmed();
    if (v != Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR")))
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR"), v);
}

void frmNastavenia::txtPocetZaloh_Change()
{
    // Written only when it differs from what the program keeps now.
    bool ok = false;
    const int teraz = Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_KEEP")).trimmed().toInt(&ok);
    // This is compared with the count the dialog showed on loading, so an untouched default is not
    // written as an explicit BACKUP_KEEP.
    if (txtPocetZaloh->value() != (ok && teraz > 0 ? teraz : NastavenieZaloh().ponechat))
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_KEEP"), QString::number(txtPocetZaloh->value()));
}

frmNastavenia::~frmNastavenia() = default;

void frmNastavenia::ObnovitPopisy()
{
    // Each entry is one port role, and its button shows the Ini value under the key that KlucPortu
    // gives for that role.
    const struct { QPushButton *b; int typ; } rows[] = {
        {cmdPortNaKomunikaciuSoZariadenim, TypPortuZariadenie},
        {cmdPortNaProgramatorPrenosovehoCipu, TypPortuNapalovacka},
        {cmdPortNaZadavanieIdentifikatorov, TypPortuCitacka},
    };
    for (const auto &r : rows) {
        const QString v = Ini.IniString(QStringLiteral("MAIN"), KlucPortu(r.typ));
        // The reader left out is named in words, as the line dialog offers it.
        if (r.typ == TypPortuCitacka && v.trimmed().toUpper() == QLatin1String("NOCOM"))
            r.b->setText(frmUrcenieSeriovejLinky::BezCitacky());
        else
            r.b->setText(v.isEmpty() ? QStringLiteral("---") : v);
    }
}

void frmNastavenia::ZmenitPort(int typ_portu, bool flag_povoleny_nocom)
{
    // Only the proof that the port opens is needed; it is already stored.
    // An OWFS source (the reader's only) is stored unopened: its reader
    // opens it and reports one that does not answer.
    std::unique_ptr<claOwfsCitacka> owfs;
    if (auto port = OtvoritKomunikacnyPort(typ_portu, true, flag_povoleny_nocom, this,
                                           typ_portu == TypPortuCitacka ? &owfs : nullptr))
        port->ClosePort();
    // The buttons are redrawn on every path, so they show whatever Ini now holds.
    ObnovitPopisy();
}

void frmNastavenia::cmdPortNaKomunikaciuSoZariadenim_Click()
{
    ZmenitPort(TypPortuZariadenie, false);
}

void frmNastavenia::cmdPortNaProgramatorPrenosovehoCipu_Click()
{
    ZmenitPort(TypPortuNapalovacka, false);
}

void frmNastavenia::cmdPortNaZadavanieIdentifikatorov_Click()
{
    // Only the reader's button lets the NOCOM choice through.
    ZmenitPort(TypPortuCitacka, true);
}

void frmNastavenia::cboJazyk_Click()
{
    const QString jazyk = cboJazyk->currentData().toString();
    // activated also fires for the language already chosen, which needs no work.
    if (jazyk.isEmpty() || jazyk == m_jazyk)
        return;
    QString chyba;
    if (!ZvolitJazyk(jazyk, AdresarAplikacie, AdresarPrekladov(), &chyba)) {
        // On failure, the box goes back to the language in force and the reason is shown.
        cboJazyk->setCurrentIndex(cboJazyk->findData(m_jazyk));
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
        return;
    }
    m_jazyk = jazyk;
    // Said in the chosen language: the one who chose it reads it.
    const QString sprava = NA_PREKLAD(QStringLiteral("Jazyk programu sa zmení pri ďalšom spustení programu."));
    // The message is translated with the table read from lokalizacia.txt in AdresarAplikacie.
    UiDialogs::message(
        PrelozitPodlaTabulky(NacitatTabulkuPrekladu(AdresarAplikacie + QStringLiteral("lokalizacia.txt")), sprava),
        UiDialogs::Ok, UiDialogs::Information, UiDialogs::None, this);
}

void frmNastavenia::cmdCancel_Click()
{
    // reject still emits finished, so the handler set up in the constructor saves the backup
    // fields.
    reject();
}

void NastavenieAplikacie(QWidget *parent)
{
    // Every change is stored while the dialog is open, so the result of exec is not needed.
    frmNastavenia dlg(parent);
    dlg.exec();
}
