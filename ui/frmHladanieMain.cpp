/*
 * Looks a code up in the open database Zariadenie on each edit of the code field and keeps the
 * folder list for the search in files. Each list entry is stored as written and shown as a
 * readable line. Form_Load reads that list from the file found from the application folder,
 * falling back to the default list when the file text is blank, and opens the reader object bound
 * to the code field; Ukaz and the destructor close it again. cmdOk_Click checks the code, settles
 * missing folders with the user, saves the list only when it changed, then runs frmHladanieExec
 * modally over it.
 */
#include "ui/frmHladanieMain.h"

#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modMain.h"
#include "model/claIdentifikator.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"
#include "platform/UiDialogs.h"
#include "ui/claCitackaIdentifikatorov.h"
#include "ui/frmHladanieExec.h"
#include "model/modZoznamAdresarov.h"
#include "app/timPrekresliIdentifikatory.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Upper limit of characters the code field accepts.
constexpr int kDlzkaKodu = 16;
// Point size of the description of a found identifier; the result label always reserves one line
// at this size.
constexpr int kVelkostPopisu = 12;

// Each row keeps its entry as written; the row shows it readable.
constexpr int kZapis = Qt::UserRole;
} // namespace

// Enter presses cmdOk, because every other button has autoDefault turned off. "Odstrániť" stays
// disabled until something in the list is selected, and the Delete key in the list reaches
// eventFilter.
frmHladanieMain::frmHladanieMain(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHladanieMain"));
    setWindowTitle(QStringLiteral("Hľadanie identifikátora"));
    setModal(true);

    txtIdentifikator = new QLineEdit(this);
    txtIdentifikator->setObjectName(QStringLiteral("txtIdentifikator"));
    txtIdentifikator->setMaxLength(kDlzkaKodu);
    txtIdentifikator->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtIdentifikator->setToolTip(
        QStringLiteral("Zadajte kód identifikátora, prípadne priložte identifikátor k čítačke"));
    // Wide enough for sixteen characters plus two wide ones as margin in the fixed font.
    txtIdentifikator->setMinimumWidth(
        txtIdentifikator->fontMetrics().horizontalAdvance(QStringLiteral("0123456789abcdefWW")));
    auto *lblIdentifikator = new QLabel(QStringLiteral("Kód identifikátora"), this);
    lblIdentifikator->setObjectName(QStringLiteral("lblIdentifikator"));
    lblIdentifikator->setBuddy(txtIdentifikator);
    lblVysledokHladania = new QLabel(this);
    lblVysledokHladania->setObjectName(QStringLiteral("lblVysledokHladania"));
    lblVysledokHladania->setWordWrap(true);
    lblVysledokHladania->setTextFormat(Qt::PlainText);
    // One line of the larger font is kept free, so the dialog does not jump.
    {
        QFont f = font();
        f.setPointSize(kVelkostPopisu);
        lblVysledokHladania->setMinimumHeight(QFontMetrics(f).height() + 4);
    }
    lblStavCitacky = new QLabel(this);
    lblStavCitacky->setObjectName(QStringLiteral("lblStavCitacky"));
    lblStavCitacky->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    lblStavCitacky->setVisible(false);

    fraHladanieVSuboroch = new QGroupBox(this);
    fraHladanieVSuboroch->setObjectName(QStringLiteral("fraHladanieVSuboroch"));
    lstZoznamAdresarov = new QListWidget(fraHladanieVSuboroch);
    lstZoznamAdresarov->setObjectName(QStringLiteral("lstZoznamAdresarov"));
    lstZoznamAdresarov->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstZoznamAdresarov->installEventFilter(this);
    auto *lblZoznam = new QLabel(QStringLiteral("Zoznam adresárov"), fraHladanieVSuboroch);
    lblZoznam->setObjectName(QStringLiteral("lblZoznamAdresarov"));
    lblZoznam->setBuddy(lstZoznamAdresarov);
    cmdPridatDalsiAdresar = new QPushButton(QStringLiteral("Pridať ďalší adresár do zoznamu"), fraHladanieVSuboroch);
    cmdPridatDalsiAdresar->setObjectName(QStringLiteral("cmdPridatDalsiAdresar"));
    cmdPridatDalsiAdresar->setToolTip(
        QStringLiteral("Stlačte tlačidlo, ak si želáte pridať ďalší adresár do zoznamu"));
    cmdPridatDalsiAdresar->setAutoDefault(false);
    cmdOdstranitAdresar = new QPushButton(QStringLiteral("Odstrániť adresár zo zoznamu"), fraHladanieVSuboroch);
    cmdOdstranitAdresar->setObjectName(QStringLiteral("cmdOdstranitAdresar"));
    cmdOdstranitAdresar->setToolTip(
        QStringLiteral("Stlačte tlačidlo, ak si želáte odstrániť označené adresáre zo zoznamu (kláves Delete)"));
    cmdOdstranitAdresar->setAutoDefault(false);
    cmdOdstranitAdresar->setEnabled(false);
    cmdOk = new QPushButton(QStringLiteral("Hľadanie v súboroch"), fraHladanieVSuboroch);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Naspäť"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto *ramec = new QVBoxLayout(fraHladanieVSuboroch);
    ramec->addWidget(lblZoznam);
    ramec->addWidget(lstZoznamAdresarov, 1);
    auto *ramecTlacidla = new QHBoxLayout;
    ramecTlacidla->addWidget(cmdPridatDalsiAdresar);
    ramecTlacidla->addWidget(cmdOdstranitAdresar);
    ramecTlacidla->addStretch(1);
    ramecTlacidla->addWidget(cmdOk);
    ramec->addLayout(ramecTlacidla);

    auto *kod = new QHBoxLayout;
    kod->addWidget(lblIdentifikator);
    kod->addWidget(txtIdentifikator, 1);

    auto *tlacidla = new QHBoxLayout;
    tlacidla->addStretch(1);
    tlacidla->addWidget(cmdCancel);

    auto *hlavny = new QVBoxLayout(this);
    hlavny->addLayout(kod);
    hlavny->addWidget(lblVysledokHladania);
    hlavny->addWidget(lblStavCitacky);
    hlavny->addWidget(fraHladanieVSuboroch, 1);
    hlavny->addLayout(tlacidla);
    resize(560, 400);

    // The reader gets the code field and reports a lost device through CitackaStratena, which
    // citackaStratena turns into the red status line.
    m_citacka = new claCitackaIdentifikatorov(txtIdentifikator, this);
    connect(m_citacka, &claCitackaIdentifikatorov::CitackaStratena, this, &frmHladanieMain::citackaStratena);
    connect(txtIdentifikator, &QLineEdit::textChanged, this, &frmHladanieMain::txtIdentifikator_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmHladanieMain::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHladanieMain::cmdCancel_Click);
    connect(cmdPridatDalsiAdresar, &QPushButton::clicked, this, &frmHladanieMain::cmdPridatDalsiAdresar_Click);
    connect(cmdOdstranitAdresar, &QPushButton::clicked, this, &frmHladanieMain::cmdOdstranitAdresar_Click);
    connect(lstZoznamAdresarov, &QListWidget::itemSelectionChanged, this,
            [this] { cmdOdstranitAdresar->setEnabled(!lstZoznamAdresarov->selectedItems().isEmpty()); });
}

// Closes the reader even when the dialog is destroyed without going through Ukaz.
frmHladanieMain::~frmHladanieMain()
{
    m_citacka->Zatvorit();
}

// The reader opened in Form_Load is closed as soon as the modal loop ends, whichever way the
// dialog was left.
void frmHladanieMain::Ukaz(const QString &identifikator)
{
    m_hladanyIdentifikator = identifikator;
    Form_Load();
    txtIdentifikator->setFocus();
    exec();
    m_citacka->Zatvorit();
}

void frmHladanieMain::Form_Load()
{
    QWidget *hlavne = parentWidget() ? parentWidget()->window() : nullptr;
    if (hlavne)
        setWindowIcon(hlavne->windowIcon());
    // Translation runs only on the first Form_Load; later calls from Ukaz skip it.
    if (!m_prelozene) {
        LokalizujFormular(this);
        m_prelozene = true;
    }
    m_suborZoznamuAdresarov = ::SuborZoznamuAdresarov(AdresarAplikacie);
    lblVysledokHladania->clear();
    fraHladanieVSuboroch->setTitle(cmdOk->text());

    // Closing before opening keeps a second Ukaz from opening the reader twice, and the loss
    // message of an earlier run is hidden.
    m_citacka->Zatvorit();
    lblStavCitacky->setVisible(false);
    m_citacka->Otvorit(this);

    txtIdentifikator->setText(m_hladanyIdentifikator);
    txtIdentifikator->setReadOnly(false);

    // The search button takes its icon from the main window's button of that object name; without
    // such a button cmdOk keeps no icon.
    if (hlavne) {
        if (auto *b = hlavne->findChild<QPushButton *>(QStringLiteral("cmdHladanieIdentifikatora")))
            cmdOk->setIcon(b->icon());
    }

    const QString text = NacitatZoznamAdresarov(m_suborZoznamuAdresarov);
    // Kept as the raw file text, even when blank. Take a blank file: the default list is shown,
    // ZoznamAdresarov then differs from "" and the first search saves the defaults, unless the
    // default list is empty too.
    m_povodnyZoznamAdresarov = text;
    NastavitZoznamAdresarov(text.trimmed().isEmpty() ? PredvolenyZoznamAdresarov() : text);
}

// Joins the stored forms kept under kZapis, not the shown text; an empty list gives an empty
// string.
QString frmHladanieMain::ZoznamAdresarov() const
{
    QStringList zapisy;
    for (int i = 0; i < lstZoznamAdresarov->count(); ++i)
        zapisy << lstZoznamAdresarov->item(i)->data(kZapis).toString();
    return zapisy.join(kCrLf);
}

// Accepts CR LF, CR or LF endings and drops blank lines while keeping the order, so
// "a\r\n\r\n+b\n" gives the two entries "a" and "+b".
void frmHladanieMain::NastavitZoznamAdresarov(const QString &zoznam)
{
    lstZoznamAdresarov->clear();
    static const QRegularExpression koniecRiadku(QStringLiteral("\r\n|\r|\n"));
    for (const QString &riadok : zoznam.split(koniecRiadku))
        if (!riadok.trimmed().isEmpty())
            pridatPolozku(riadok);
}

// Only the first parsed item is used for the shown line; if parsing yields nothing, the raw entry
// is shown. The stored form is always the raw text.
void frmHladanieMain::pridatPolozku(const QString &zapis)
{
    const QList<PolozkaZoznamuAdresarov> p = RozobratZoznamAdresarov(zapis, AdresarAplikacie);
    auto *polozka = new QListWidgetItem(p.isEmpty() ? zapis : CitatelnaPolozka(p.first()), lstZoznamAdresarov);
    polozka->setData(kZapis, zapis);
}

// Deletes every selected row at once. The row of the first item in the selection is then selected
// again, clamped to the new end: with five rows, removing row 4 leaves four and qMin(4, 3) selects
// row 3.
void frmHladanieMain::cmdOdstranitAdresar_Click()
{
    const QList<QListWidgetItem *> oznacene = lstZoznamAdresarov->selectedItems();
    if (oznacene.isEmpty())
        return;
    const int riadok = lstZoznamAdresarov->row(oznacene.first());
    qDeleteAll(oznacene);
    // The next entry is ready to go too.
    if (lstZoznamAdresarov->count() > 0)
        lstZoznamAdresarov->setCurrentRow(qMin(riadok, lstZoznamAdresarov->count() - 1));
}

// Delete in the list acts like the button and is consumed, so the list itself never sees it; all
// other events pass on.
bool frmHladanieMain::eventFilter(QObject *objekt, QEvent *udalost)
{
    if (objekt == lstZoznamAdresarov && udalost->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(udalost)->key() == Qt::Key_Delete) {
        cmdOdstranitAdresar_Click();
        return true;
    }
    return QDialog::eventFilter(objekt, udalost);
}

// The code is trimmed and lowercased before checking. A known code shows its summary in blue at
// the larger size and asks the timPrekresliIdentifikatory child of the main window, if there is
// one, to redraw it. The early return keeps the red style off. A bad or unknown code gets the
// normal font and a red message.
void frmHladanieMain::txtIdentifikator_Change()
{
    const QString k = txtIdentifikator->text().trimmed().toLower();
    QString sprava;
    if (!KontrolaIdentifikatora(k, false)) {
        sprava = LokalizujText(QStringLiteral("Nekorektný kód identifikátora"));
    } else if (IdentifikatorPtr id = Zariadenie->Identifikatory().Item(k)) {
        if (auto *tim = parentWidget() ? parentWidget()->window()->findChild<timPrekresliIdentifikatory *>() : nullptr)
            tim->Prekreslit(k);
        QFont f = font();
        f.setPointSize(kVelkostPopisu);
        lblVysledokHladania->setFont(f);
        lblVysledokHladania->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
        lblVysledokHladania->setText(id->SuhrnnyPopis());
        return;
    } else {
        sprava = LokalizujText(QStringLiteral("Nenájdený identifikátor. Skúste vyhľadať v súboroch."));
    }
    lblVysledokHladania->setFont(font());
    lblVysledokHladania->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    lblVysledokHladania->setText(sprava);
}

void frmHladanieMain::cmdPridatDalsiAdresar_Click()
{
    UiDialogs::FileRequest req;
    req.kind = UiDialogs::PickFolder;
    req.title = LokalizujText(QStringLiteral("Zvoľte si adresár"));
    req.initialDir = AdresarAplikacie;
    const UiDialogs::FileResult r = UiDialogs::fileDialog(req, this);
    // Cancelling the picker or getting an empty path adds nothing.
    if (!r.accepted || r.files.isEmpty() || r.files.first().trimmed().isEmpty())
        return;
    QString adresar = r.files.first();
    if (!adresar.endsWith(QLatin1Char('/')))
        adresar += QLatin1Char('/');
    // Yes stores the folder with a leading '+' and No stores it plain; Cancel or any other answer
    // leaves the list unchanged.
    const UiDialogs::Answer a = UiDialogs::message(
        LokalizujText(QStringLiteral("Želáte si pridať možnosť hľadania súborov aj v podadresároch?")) + kCrLf
            + adresar,
        UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::None, this);
    QString polozka;
    if (a == UiDialogs::AnswerYes)
        polozka = QLatin1Char('+') + adresar;
    else if (a == UiDialogs::AnswerNo)
        polozka = adresar;
    else
        return;
    pridatPolozku(polozka);
    // The new entry is always appended last, so selecting the last row selects it.
    lstZoznamAdresarov->setCurrentRow(lstZoznamAdresarov->count() - 1);
}

void frmHladanieMain::cmdOk_Click()
{
    const QString k = txtIdentifikator->text().trimmed().toLower();
    // The code is checked again here with the second argument true. An invalid code stops the
    // search and puts focus back in the field.
    if (!KontrolaIdentifikatora(k, true)) {
        txtIdentifikator->setFocus();
        return;
    }
    // Retry builds the missing list again from the current entries. Ignore, which is also the
    // default answer, searches with the missing folders left in. Abort or any other answer leaves
    // without searching.
    for (;;) {
        const QStringList chybajuce = ChybajuceAdresare(ZoznamAdresarov(), AdresarAplikacie);
        if (chybajuce.isEmpty())
            break;
        const UiDialogs::Answer a = UiDialogs::message(
            SpravaSuboru(NA_PREKLAD("Neexistuje adresár"), chybajuce.join(kCrLf)),
            UiDialogs::AbortRetryIgnore, UiDialogs::Exclamation, UiDialogs::AnswerIgnore, this);
        if (a == UiDialogs::AnswerRetry)
            continue;
        if (a == UiDialogs::AnswerIgnore)
            break;
        return; // Abort, or the box closed otherwise
    }
    const QString zoznam = ZoznamAdresarov();
    // On a failed save the remembered text stays as it was, so the next search tries to save
    // again.
    if (zoznam != m_povodnyZoznamAdresarov) {
        // A failure to save does not stop the search.
        if (UlozitZoznamAdresarov(m_suborZoznamuAdresarov, zoznam))
            m_povodnyZoznamAdresarov = zoznam;
    }
    frmHladanieExec exec(this);
    // The field text is passed untrimmed; frmHladanieExec::Ukaz trims and lowercases it itself.
    exec.Ukaz(txtIdentifikator->text(), zoznam);
}

void frmHladanieMain::cmdCancel_Click()
{
    reject();
}

// The red message stays visible until the next Form_Load hides it.
void frmHladanieMain::citackaStratena()
{
    lblStavCitacky->setText(m_citacka->SpravaOStrate());
    lblStavCitacky->setVisible(true);
}
