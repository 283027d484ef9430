/*
 * Runs a modal dialog for choosing a serial line. Ukaz stores the preselected name, the prompt and
 * whether "no port" is allowed, then Form_Load fills the name field and exec waits until
 * cmdOk_Click confirms a name or the dialog is closed. While the dialog is shown, a timer keeps
 * refreshing the list of the system's lines. When "no port" is allowed, that list also holds the
 * OWFS sources and the "no reader" entry, and lines that appear later are listed apart. Clicking
 * an entry in either list copies its port name into the field. cmdOk_Click checks the text with
 * KandidatZNazvu and trial-opens a real serial line before storing the result, while reject and
 * closeEvent ask before discarding typed edits.
 */
#include "comm/frmUrcenieSeriovejLinky.h"

#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "comm/claComm6_9.h"
#include "comm/claOwfsCitacka.h"
#include "comm/modSerioveLinky.h"
#include "platform/HourglassGuard.h"
#include "platform/NumberText.h"
#include "platform/UiDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>


frmUrcenieSeriovejLinky::frmUrcenieSeriovejLinky(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUrcenieSeriovejLinky"));
    setWindowTitle(QStringLiteral("Určenie sériovej linky"));
    setModal(true);

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);

    auto *lblNazov = new QLabel(QStringLiteral("Názov sériovej linky"), this);
    lblNazov->setObjectName(QStringLiteral("lblNazovSeriovejLinky"));
    txtNazovKomunikacnehoPortu = new QLineEdit(this);
    txtNazovKomunikacnehoPortu->setObjectName(QStringLiteral("txtNazovKomunikacnehoPortu"));
    txtNazovKomunikacnehoPortu->setToolTip(
        QStringLiteral("Zadajte názov komunikačného portu(napr.com1, prípadne zvoľte si komunikačnú linku zo zoznamu)"));
    lblNazov->setBuddy(txtNazovKomunikacnehoPortu);

    auto *lblZoznam = new QLabel(QStringLiteral("Zoznam komunikačných liniek"), this);
    lblZoznam->setObjectName(QStringLiteral("lblZoznamKomunikacnychLiniek"));
    lstZoznamPortov = new QListWidget(this);
    lstZoznamPortov->setObjectName(QStringLiteral("lstZoznamPortov"));
    lstZoznamPortov->setToolTip(QStringLiteral("Aktuálny zoznam komunikačných liniek"));

    auto *lblNove = new QLabel(QStringLiteral("Nové komunikačné linky"), this);
    lblNove->setObjectName(QStringLiteral("lblNoveKomunikacneLinky"));
    lstNoveKomunikacneLinky = new QListWidget(this);
    lstNoveKomunikacneLinky->setObjectName(QStringLiteral("lstNoveKomunikacneLinky"));
    lstNoveKomunikacneLinky->setToolTip(QStringLiteral("Nové komunikačné linky od poslednej aktualizácie zoznamu"));

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Naspäť"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    timAktualizovatZoznam = new QTimer(this);
    timAktualizovatZoznam->setObjectName(QStringLiteral("timAktualizovatZoznam"));
    // An interval of 1 ms makes the first refresh run almost as soon as the dialog shows;
    // timAktualizovatZoznam_Timer then slows it to one second.
    timAktualizovatZoznam->setInterval(1);

    auto *grid = new QGridLayout;
    grid->addWidget(lblZoznam, 0, 0);
    grid->addWidget(lblNove, 0, 1);
    grid->addWidget(lstZoznamPortov, 1, 0);
    grid->addWidget(lstNoveKomunikacneLinky, 1, 1);
    auto *nazov = new QHBoxLayout;
    nazov->addWidget(lblNazov);
    nazov->addWidget(txtNazovKomunikacnehoPortu, 1);
    auto *tlacidla = new QHBoxLayout;
    tlacidla->addStretch(1);
    tlacidla->addWidget(cmdOk);
    tlacidla->addWidget(cmdCancel);
    auto *hlavny = new QVBoxLayout(this);
    hlavny->addWidget(lblPrompt);
    hlavny->addLayout(nazov);
    hlavny->addLayout(grid, 1);
    hlavny->addLayout(tlacidla);
    resize(620, 360);

    connect(cmdOk, &QPushButton::clicked, this, &frmUrcenieSeriovejLinky::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUrcenieSeriovejLinky::cmdCancel_Click);
    connect(timAktualizovatZoznam, &QTimer::timeout, this, &frmUrcenieSeriovejLinky::timAktualizovatZoznam_Timer);
    connect(lstZoznamPortov, &QListWidget::itemClicked, this, &frmUrcenieSeriovejLinky::lstZoznamPortov_Click);
    connect(lstNoveKomunikacneLinky, &QListWidget::itemClicked, this,
            &frmUrcenieSeriovejLinky::lstNoveKomunikacneLinky_Click);
    // Every change of the text counts, including setText from Form_Load and from list clicks, so
    // Form_Load clears the flag again after filling the field.
    connect(txtNazovKomunikacnehoPortu, &QLineEdit::textChanged, this, [this] { m_zmenyBoli = true; });
}

frmUrcenieSeriovejLinky::~frmUrcenieSeriovejLinky() = default;

QString frmUrcenieSeriovejLinky::Ukaz(const QString &com_port_na_oznacenie, const QString &prompt,
                                      bool flag_povoleny_nocom)
{
    // Form_Load reads these members, so they must be set before it runs; m_vysledok is cleared so
    // that any close other than OK returns an empty name.
    m_comPortNaOznacenie = com_port_na_oznacenie;
    m_prompt = prompt;
    m_povolenyNocom = flag_povoleny_nocom;
    m_vysledok.clear();
    Form_Load();
    exec();
    // The OK path ends through accept, which does not stop the timer, so it is stopped here for
    // every way out of exec.
    timAktualizovatZoznam->stop();
    return m_vysledok;
}

void frmUrcenieSeriovejLinky::Form_Load()
{
    // The icon comes from the parent's top-level window, or from the application when there is no
    // parent.
    if (QWidget *w = parentWidget())
        setWindowIcon(w->window()->windowIcon());
    else
        setWindowIcon(QApplication::windowIcon());
    LokalizujFormular(this);
    lblPrompt->setText(m_prompt);
    // The reader's "no port" is shown in words; NOCOM is only how it is stored.
    txtNazovKomunikacnehoPortu->setText(m_povolenyNocom && m_comPortNaOznacenie.trimmed().toUpper() == QLatin1String("NOCOM")
                                            ? BezCitacky()
                                            : m_comPortNaOznacenie);
    // Puts the cursor at the end of the text without selecting it.
    txtNazovKomunikacnehoPortu->end(false);
    // This runs after the setText above has fired textChanged, so only the operator's own edits
    // later count as changes.
    m_zmenyBoli = false;
    m_zatvaranieOdsuhlasene = false;
    // With m_prvyTik set, the first refresh fills the list without reporting every present line as
    // new.
    m_prvyTik = true;
    timAktualizovatZoznam->setInterval(1);
}

void frmUrcenieSeriovejLinky::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtNazovKomunikacnehoPortu->setFocus();
    // The refresh starts only once the dialog is visible, so the lists are never polled while the
    // dialog is hidden.
    timAktualizovatZoznam->start();
}

QString frmUrcenieSeriovejLinky::NazovZPolozky(const QString &text)
{
    // For an entry such as "ttyUSB0 (/dev/ttyUSB0, ...)" the result is "ttyUSB0"; text without a
    // blank is returned whole.
    const int medzera = text.indexOf(QLatin1Char(' '));
    return medzera < 0 ? text : text.left(medzera);
}

QString frmUrcenieSeriovejLinky::BezCitacky()
{
    return LokalizujText(QStringLiteral("bez čítačky"));
}

void frmUrcenieSeriovejLinky::lstZoznamPortov_Click(QListWidgetItem *item)
{
    // The "no reader" entry is copied whole because its translated text may contain blanks.
    // Cutting it at the first blank would leave a word that KandidatZNazvu rejects.
    if (item)
        txtNazovKomunikacnehoPortu->setText(item->text() == BezCitacky() ? item->text() : NazovZPolozky(item->text()));
}

void frmUrcenieSeriovejLinky::lstNoveKomunikacneLinky_Click(QListWidgetItem *item)
{
    if (item)
        txtNazovKomunikacnehoPortu->setText(NazovZPolozky(item->text()));
}

QString frmUrcenieSeriovejLinky::KandidatZNazvu(const QString &text, bool flag_povoleny_nocom, QString *chyba)
{
    // The checks run in this order: "no port", OWFS source, "COM" plus a number, a device path,
    // and a native Linux name. The first one that matches decides the result.
    chyba->clear();
    const QString s = text.trimmed();
    const QString velke = s.toUpper();
    // Either "NOCOM" in any case or the translated "no reader" text is accepted, and both give the
    // single stored form "NOCOM".
    if (flag_povoleny_nocom
        && (velke == QLatin1String("NOCOM") || s.compare(BezCitacky(), Qt::CaseInsensitive) == 0))
        return QStringLiteral("NOCOM");
    // An OWFS source serves keys only; the reader is the one role that may
    // go without a port, so the same flag tells it.
    if (claOwfsCitacka::IsOwfsPort(s)) {
        if (!flag_povoleny_nocom) {
            *chyba = NA_PREKLAD(QStringLiteral("Zdroj OWFS (owfs:...) môže slúžiť len ako čítačka identifikátorov"));
            return QString();
        }
        // The source is returned as "owfs:" followed by what OwfsArguments extracts, so a bare
        // "owfs:" with nothing after it is refused.
        if (claOwfsCitacka::OwfsArguments(s).isEmpty()) {
            *chyba = NA_PREKLAD(QStringLiteral("Za owfs: chýba argument zariadenia OWFS (napr. owfs:-u, owfs:-d /dev/ttyUSB0, owfs:localhost:4304)."));
            return QString();
        }
        return QStringLiteral("owfs:") + claOwfsCitacka::OwfsArguments(s);
    }
    if (velke.startsWith(QLatin1String("COM"))) {
        // Halves go to the even number, as the number was always rounded.
        qint64 n = 0;
        // Everything after the first three characters must be a whole number within ±1e9. For
        // example, "COM3" gives n = 3 and the result "com3", so the prefix always comes back in
        // lower case.
        if (!NumberText::wholeNumber(QStringView(s).mid(3), -1000000000, 1000000000, &n)) {
            *chyba = NA_PREKLAD(QStringLiteral("Číslo komunikačného portu musí byť číslo (napr. com1)"));
            return QString();
        }
        return QStringLiteral("com") + QString::number(n);
    }
    // Linux names: a device path, or a native name such as ttyUSB0.
    if (s.startsWith(QLatin1Char('/')))
        return s;
    // A native name starts with a letter, followed only by letters, digits, '_', '.', ':' or '-'.
    // Names starting with "tty" or "rfcomm" pass without a check, while any other name such as
    // "foo" passes only if /dev/foo exists.
    static const QRegularExpression nativny(QStringLiteral("^[A-Za-z][A-Za-z0-9_.:-]*$"));
    if (nativny.match(s).hasMatch()
        && (s.startsWith(QLatin1String("tty")) || s.startsWith(QLatin1String("rfcomm"))
            || QFileInfo::exists(QStringLiteral("/dev/") + s)))
        return s;
    *chyba = NA_PREKLAD(QStringLiteral("Názov komunikačného portu musí začínať písmenami 'com' (napr. com1)"));
    // Any text that fits none of the forms above ends here, with an empty result and the warning.
    return QString();
}

void frmUrcenieSeriovejLinky::cmdOk_Click()
{
    QString chyba;
    // KandidatZNazvu returns its warning untranslated, so it is translated at the moment it is
    // shown.
    const QString kandidat = KandidatZNazvu(txtNazovKomunikacnehoPortu->text(), m_povolenyNocom, &chyba);
    if (kandidat.isEmpty()) {
        txtNazovKomunikacnehoPortu->setFocus();
        UiDialogs::message(LokalizujText(chyba), UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
        return;
    }
    // An OWFS source may take seconds to answer; it is opened by its reader.
    if (kandidat != QLatin1String("NOCOM") && !claOwfsCitacka::IsOwfsPort(kandidat)) {
        // TrialOpen's result is handed to DovodNeotvoreniaPortu as a system error number, where 0
        // means the port opened. The HourglassGuard scope keeps the busy cursor only around the
        // trial opening, so the cursor is normal again before any message box.
        const QString cesta = claComm6_9::DevicePathFor(kandidat);
        int err = 0;
        {
            HourglassGuard hodiny;
            err = claComm6_9::TrialOpen(cesta);
        }
        if (err != 0) {
            txtNazovKomunikacnehoPortu->setFocus();
            // The reason with its remedy says more than the general sentence.
            UiDialogs::message(DovodNeotvoreniaPortu(err, cesta, kandidat), UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
            return;
        }
    }
    m_vysledok = kandidat;
    // Clearing the changes flag and setting the agreement flag lets the close caused by accept go
    // through without asking.
    m_zmenyBoli = false;
    m_zatvaranieOdsuhlasene = true;
    accept();
}

void frmUrcenieSeriovejLinky::cmdCancel_Click()
{
    reject();
}

bool frmUrcenieSeriovejLinky::MozeZatvorit()
{
    // Closing is allowed without a question once it has been agreed or when nothing was typed.
    // Otherwise only the answer Yes closes the dialog, and No is the default answer.
    if (m_zatvaranieOdsuhlasene || !m_zmenyBoli)
        return true;
    return UiDialogs::message(LokalizujText(QStringLiteral("Zmeny boli. Zatvoriť okno bez uloženia?")),
                              UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, this)
        == UiDialogs::AnswerYes;
}

// Both the Naspäť button and the Esc key arrive here, so both ask before unsaved text is dropped.
void frmUrcenieSeriovejLinky::reject()
{
    if (!MozeZatvorit())
        return;
    m_zatvaranieOdsuhlasene = false;
    timAktualizovatZoznam->stop();
    QDialog::reject();
}

void frmUrcenieSeriovejLinky::closeEvent(QCloseEvent *event)
{
    if (!MozeZatvorit()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog, so the agreement is recorded first
    // to keep MozeZatvorit from asking a second time.
    m_zatvaranieOdsuhlasene = true;
    QDialog::closeEvent(event);
}

void frmUrcenieSeriovejLinky::timAktualizovatZoznam_Timer()
{
    // Each tick rebuilds the full set of candidates, the system's lines plus the OWFS sources and
    // the "no reader" entry when the reader may go without a port.
    lstTmpZoznamPortov = ZoznamSeriovychLiniek();
    if (m_povolenyNocom) {
        lstTmpZoznamPortov += ZoznamZdrojovOwfs();
        // The reader may be left out: a plain choice at the top.
        lstTmpZoznamPortov.prepend(BezCitacky());
    }
    // A change is either a different count or any candidate not already shown, compared without
    // case. For example, going from shown A, B to found A, B, C counts as a change, and C becomes
    // the new line.
    bool zmena = lstTmpZoznamPortov.size() != lstZoznamPortov->count();
    QStringList doterajsie;
    for (int i = 0; i < lstZoznamPortov->count(); ++i)
        doterajsie << lstZoznamPortov->item(i)->text().toUpper();
    QStringList nove;
    for (const QString &polozka : std::as_const(lstTmpZoznamPortov)) {
        if (!doterajsie.contains(polozka.toUpper())) {
            zmena = true;
            if (!m_prvyTik)
                nove << polozka;
        }
    }
    if (zmena) {
        // Both lists are replaced only on a change. The new-lines list therefore shows what
        // appeared since the previous change, and a change that only removes lines leaves it
        // empty.
        lstZoznamPortov->clear();
        lstZoznamPortov->addItems(lstTmpZoznamPortov);
        lstNoveKomunikacneLinky->clear();
        lstNoveKomunikacneLinky->addItems(nove);
    }
    m_prvyTik = false;
    // After the first tick the list is polled once a second.
    timAktualizovatZoznam->setInterval(1000);
}
