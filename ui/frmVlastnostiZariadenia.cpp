/*
 * Dialog for editing the device record Zariadenie of the open database: its opening time in
 * seconds, the password used for transfer by chip, and its notes. Zobrazit calls Form_Load, which
 * fills the fields from the record and clears the changed flag, then shows the dialog modally.
 * Every edit after that sets the flag again through zmena. On OK, cmdOk_Click checks the time and
 * the password, copies only the values that differ into the record between a before and an after
 * snapshot, and passes that change to claUpravyDatabazy to be written. The static helpers build a
 * random password and find the first character the device cannot carry.
 */
#include "ui/frmVlastnostiZariadenia.h"

#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modMain.h"
#include "model/claIdentifikator.h"
#include "model/claZariadenie.h"
#include "app/claUpravyDatabazy.h"
#include "platform/UiDialogs.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <cmath>

namespace {
// Form_Load applies this as the password field's limit, and the generate button uses that limit as
// the length of a new password.
constexpr int kMaxDlzkaHesla = 10;
// The device record keeps no longer time; a longer one would be cut silently.
constexpr float kNajdlhsiCas = 30.0f;
// NahodneHeslo indexes this string from 0 to 62, so it must keep exactly 63 characters.
const QString kAbeceda = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz ");
} // namespace

frmVlastnostiZariadenia::frmVlastnostiZariadenia(QWidget *parent) : claDialogSoZmenami(parent)
{
    setObjectName(QStringLiteral("frmVlastnostiZariadenia"));
    setWindowTitle(QStringLiteral("Vlastnosti zariadenia"));
    setModal(true);

    // The time and password fields use the system fixed-width font.
    const QFont pevne = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto *lblCas = new QLabel(QStringLiteral("Čas otvárania [sec]"), this);
    lblCas->setObjectName(QStringLiteral("lblCasOtvaraniaSec"));
    txtCasOtvaraniaSec = new QLineEdit(this);
    txtCasOtvaraniaSec->setObjectName(QStringLiteral("txtCasOtvaraniaSec"));
    txtCasOtvaraniaSec->setFont(pevne);
    txtCasOtvaraniaSec->setToolTip(QStringLiteral("Zadajte čas otvárania v sekundách"));
    lblCas->setBuddy(txtCasOtvaraniaSec);

    auto *lblHeslo = new QLabel(QStringLiteral("Heslo pre Prenosový čip"), this);
    lblHeslo->setObjectName(QStringLiteral("lblHeslo"));
    txtHeslo = new QLineEdit(this);
    txtHeslo->setObjectName(QStringLiteral("txtHeslo"));
    txtHeslo->setFont(pevne);
    txtHeslo->setEchoMode(QLineEdit::Password);
    txtHeslo->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtHeslo->setToolTip(QStringLiteral(
        "Zadajte heslo, ktoré má byť použité na prenos identifikátorov pomocou prenosového čipu"));
    lblHeslo->setBuddy(txtHeslo);

    chkZobrazitZnakyHesla = new QCheckBox(QStringLiteral("Zobraziť heslo"), this);
    chkZobrazitZnakyHesla->setObjectName(QStringLiteral("chkZobrazitZnakyHesla"));
    cmdGenerovatNoveHeslo = new QPushButton(QStringLiteral("Generovať heslo"), this);
    cmdGenerovatNoveHeslo->setObjectName(QStringLiteral("cmdGenerovatNoveHeslo"));
    // The button never becomes the dialog's default button, so pressing Enter in a field cannot
    // replace the password.
    cmdGenerovatNoveHeslo->setAutoDefault(false);

    auto *lblPoznamky = new QLabel(QStringLiteral("Poznámky"), this);
    lblPoznamky->setObjectName(QStringLiteral("lblPoznamky"));
    txtPoznamky = new QPlainTextEdit(this);
    txtPoznamky->setObjectName(QStringLiteral("txtPoznamky"));
    txtPoznamky->setToolTip(QStringLiteral("Do tohoto poľa je možné zadať poznámky súvisiace so zariadením"));
    // Tab moves focus to the next control instead of typing a tab character into the notes.
    txtPoznamky->setTabChangesFocus(true);
    lblPoznamky->setBuddy(txtPoznamky);

    vytvoritOkNaspat();

    auto *grid = new QGridLayout;
    grid->addWidget(lblCas, 0, 0);
    grid->addWidget(txtCasOtvaraniaSec, 0, 1, 1, 2);
    grid->addWidget(lblHeslo, 1, 0);
    grid->addWidget(txtHeslo, 1, 1, 1, 2);
    grid->addWidget(chkZobrazitZnakyHesla, 2, 1);
    grid->addWidget(cmdGenerovatNoveHeslo, 2, 2);
    grid->addWidget(lblPoznamky, 3, 0, Qt::AlignTop);
    grid->addWidget(txtPoznamky, 3, 1, 1, 2);
    // Column 1 and the notes row take all extra space when the dialog is resized.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    rozlozit(grid);
    resize(520, 340);

    connect(cmdOk, &QPushButton::clicked, this, &frmVlastnostiZariadenia::cmdOk_Click);
    connect(cmdGenerovatNoveHeslo, &QPushButton::clicked, this, &frmVlastnostiZariadenia::cmdGenerovatNoveHeslo_Click);
    connect(chkZobrazitZnakyHesla, &QCheckBox::toggled, this, &frmVlastnostiZariadenia::chkZobrazitZnakyHesla_Click);
    // Any edit in these three fields sets the changed flag through zmena.
    connect(txtCasOtvaraniaSec, &QLineEdit::textChanged, this, &frmVlastnostiZariadenia::zmena);
    connect(txtHeslo, &QLineEdit::textChanged, this, &frmVlastnostiZariadenia::zmena);
    connect(txtPoznamky, &QPlainTextEdit::textChanged, this, &frmVlastnostiZariadenia::zmena);
    EnterVPoliNovyRiadok(txtPoznamky, cmdOk);
}

void frmVlastnostiZariadenia::Form_Load()
{
    // The dialog takes its icon from the top-level window of its parent, if it has a parent.
    if (parentWidget())
        setWindowIcon(parentWidget()->window()->windowIcon());
    // The texts are translated only once, so calling Form_Load again does not pass already
    // translated texts through LokalizujText a second time.
    if (!m_prelozene) {
        LokalizujFormular(this);
        m_prelozene = true;
    }
    // The limit is set before the text, so a stored password longer than ten characters appears
    // cut to ten.
    txtHeslo->setMaxLength(kMaxDlzkaHesla);
    txtCasOtvaraniaSec->setText(CisloSDesatinami(double(Zariadenie->CasOtvaraniaSec()), 1));
    txtHeslo->setText(Zariadenie->PmHeslo());
    QString poznamky = Zariadenie->Poznamky();
    // Windows line breaks are turned into single newlines for the plain-text editor.
    poznamky.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    txtPoznamky->setPlainText(poznamky);
    // The setText calls above fired textChanged and set the flag, so it is cleared only after the
    // fields are filled.
    setZmenyBoli(false);
}

void frmVlastnostiZariadenia::Zobrazit()
{
    Form_Load();
    txtCasOtvaraniaSec->setFocus();
    exec();
}

void frmVlastnostiZariadenia::cmdOk_Click()
{
    float cas = 0;
    // The checks run in order: the text must parse, then the value must be above zero, then at
    // most kNajdlhsiCas. The first failure puts focus back on the field and stops.
    if (!claZariadenie::PrecitatCas(txtCasOtvaraniaSec->text(), &cas)) {
        txtCasOtvaraniaSec->setFocus();
        UiDialogs::message(txtCasOtvaraniaSec->toolTip(), UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None,
                           this);
        return;
    }
    // The test is written in negated form so that NaN fails it too, along with zero and negative
    // values.
    if (!(cas > 0)) {
        txtCasOtvaraniaSec->setFocus();
        UiDialogs::message(LokalizujText(QStringLiteral("Čas otvárania musí byť aspoň 0,1")), UiDialogs::Ok,
                           UiDialogs::Exclamation, UiDialogs::None, this);
        return;
    }
    if (cas > kNajdlhsiCas) {
        txtCasOtvaraniaSec->setFocus();
        UiDialogs::message(LokalizujText(QStringLiteral("Čas otvárania musí byť v rozsahu ~!1 až ~!2 sekúnd"),
                                         {CisloSDesatinami(0.1, 1), CisloSoSkupinami(qint64(kNajdlhsiCas))}),
                           UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
        return;
    }
    // The password is trimmed before both the character check and the save, so spaces at either
    // end are never stored.
    const QString heslo = txtHeslo->text().trimmed();
    const QChar neprenosny = NeprenosnyZnakHesla(heslo);
    if (!neprenosny.isNull()) {
        txtHeslo->setFocus();
        UiDialogs::message(LokalizujText(QStringLiteral("Heslo obsahuje znak „~!1“, ktorý zariadenie neprenesie. "
                                                        "Použite len písmená bez diakritiky, číslice, medzeru a "
                                                        "bežné znaky."),
                                         {QString(neprenosny)}),
                           UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
        return;
    }
    // The record corrects what it reads, so compare what it holds.
    claZariadenie &z = *Zariadenie;
    // Pred takes the record before the edits and Po takes it after, so the change given to Zapisat
    // covers what the comparisons below altered.
    claZmenaDatabazy zmena = claZmenaDatabazy::Pred(z, {});
    if (cas != z.CasOtvaraniaSec()) {
        z.setCasOtvaraniaSec(cas);
        z.setZmenyBoli(true);
    }
    if (heslo != z.PmHeslo()) {
        z.setPmHeslo(heslo);
        z.setZmenyBoli(true);
    }
    const QString poznamky = claIdentifikator::NormalizovatRiadky(txtPoznamky->toPlainText());
    if (poznamky != z.Poznamky()) {
        z.setPoznamky(poznamky);
        z.setZmenyBoli(true);
    }
    zmena.Po(z);
    QString chyba;
    claUpravyDatabazy::Aktualne()->Zapisat(QLatin1String(claDennik::kVlastnosti), std::move(zmena), {}, &chyba);
    // A failed write is only reported; the dialog still clears its flag and closes.
    if (!chyba.isEmpty())
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
    setZmenyBoli(false);
    accept();
}

QChar frmVlastnostiZariadenia::NeprenosnyZnakHesla(const QString &heslo)
{
    // The device protocol carries printable ASCII only.
    for (const QChar c : heslo)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return c;
    return QChar();
}

QString frmVlastnostiZariadenia::NahodneHeslo(int dlzka)
{
    // The system's generator rather than one seeded from the clock: a clock
    // seed lets anyone who knows roughly when a password was made try them all.
    QRandomGenerator *generator = QRandomGenerator::system();
    QString heslo;
    while (heslo.size() < dlzka) {
        const double r = generator->generateDouble(); // [0, 1)
        // For example, r = 0.5 gives 32, which picks kAbeceda[31], the digit '5'.
        const int pozicia = int(std::nearbyint(r * 62 + 1)); // 1..63
        heslo += kAbeceda.at(pozicia - 1);
    }
    return heslo;
}

void frmVlastnostiZariadenia::cmdGenerovatNoveHeslo_Click()
{
    const UiDialogs::Answer a = UiDialogs::message(
        LokalizujText(QStringLiteral("Generovať nové heslo? Toto heslo nebude možné používať na prenos do ďalšieho "
                                     "priameho downloadu hesla do zariadenia")),
        UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, this);
    // Only Yes replaces the password; No is the default, and both No and Cancel leave the field
    // unchanged.
    if (a != UiDialogs::AnswerYes)
        return;
    // The length follows the field's limit, which Form_Load sets to kMaxDlzkaHesla.
    txtHeslo->setText(NahodneHeslo(txtHeslo->maxLength()));
}

void frmVlastnostiZariadenia::chkZobrazitZnakyHesla_Click()
{
    txtHeslo->setEchoMode(chkZobrazitZnakyHesla->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}
