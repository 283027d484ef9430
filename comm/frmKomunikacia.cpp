/*
 * Runs one device task in a modal window. A public entry sets the task kind and calls Spustit,
 * which opens the task's port in Form_Load and enters exec. Once the window is shown,
 * Form_Activate runs the task synchronously through VykonatUlohu, which builds a claSpojenie over
 * the port with this window as the task's claRozhranieUlohy, journals the outcome and ends the
 * dialog. The task polls Prerusit for the abort flag that the button, Escape and the close box
 * set, and reports counts through ZobrazitPriebeh, which also drive the time estimate.
 */
#include "comm/frmKomunikacia.h"

#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modDennikUloh.h"
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "comm/claSpojenie.h"
#include "comm/claUlohaPorovnanie.h"
#include "comm/modOtvoreniePortu.h"
#include "model/claZariadenie.h"
#include "app/timPrekresliIdentifikatory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmKomunikacia::frmKomunikacia(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKomunikacia"));
    setWindowTitle(QStringLiteral("Komunikácia..."));
    setModal(true);
    QFont pismo(QStringLiteral("Arial"));
    pismo.setPointSize(10);
    setFont(pismo);

    lblLog = new QLabel(this);
    lblLog->setObjectName(QStringLiteral("lblLog"));
    lblLog->setWordWrap(true);
    lblLog->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This leaves room for two wrapped lines, so a two-line description fits without growing the
    // label.
    lblLog->setMinimumHeight(2 * fontMetrics().height() + 4);

    prgPriebeh = new QProgressBar(this);
    prgPriebeh->setObjectName(QStringLiteral("prgPriebeh"));
    // A 0..0 range shows the bar as busy until a task reports its first total.
    prgPriebeh->setRange(0, 0);
    prgPriebeh->setTextVisible(true);
    lblCas = new QLabel(QStringLiteral("0:00"), this);
    lblCas->setObjectName(QStringLiteral("lblCas"));
    lblCas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lblPrilozteCipKDotykovejPloche = new QLabel(QStringLiteral("Priložte prenosový čip k dotykovej ploche!!!"), this);
    lblPrilozteCipKDotykovejPloche->setObjectName(QStringLiteral("lblPrilozteCipKDotykovejPloche"));
    QFont tucne = pismo;
    tucne.setBold(true);
    lblPrilozteCipKDotykovejPloche->setFont(tucne);
    lblPrilozteCipKDotykovejPloche->setStyleSheet(QStringLiteral("color: red;"));
    lblPrilozteCipKDotykovejPloche->setWordWrap(true);
    lblPrilozteCipKDotykovejPloche->setAlignment(Qt::AlignCenter);
    lblPrilozteCipKDotykovejPloche->hide();

    cmdPrerusit = new QPushButton(QStringLiteral("Prerušiť"), this);
    cmdPrerusit->setObjectName(QStringLiteral("cmdPrerusit"));
    // The button is not auto-default, so Enter in the dialog does not abort the task.
    cmdPrerusit->setAutoDefault(false);
    connect(cmdPrerusit, &QPushButton::clicked, this, &frmKomunikacia::cmdPrerusit_Click);

    auto *tlacidla = new QHBoxLayout;
    tlacidla->addStretch(1);
    tlacidla->addWidget(cmdPrerusit);
    auto *hlavny = new QVBoxLayout(this);
    hlavny->addWidget(lblLog);
    hlavny->addWidget(prgPriebeh);
    hlavny->addWidget(lblCas);
    hlavny->addWidget(lblPrilozteCipKDotykovejPloche);
    hlavny->addStretch(1);
    hlavny->addLayout(tlacidla);
    setMinimumWidth(420);
    resize(460, 190);

    timCas = new QTimer(this);
    // The timer ticks once a second to refresh the elapsed and remaining time.
    timCas->setInterval(1000);
    connect(timCas, &QTimer::timeout, this, &frmKomunikacia::aktualizovatCas);
}

frmKomunikacia::~frmKomunikacia()
{
    // This closes the port if the window is destroyed while the port is still open. Port is reset
    // on close, so repeated unloads do nothing.
    Form_Unload();
}

void frmKomunikacia::PoslatIdentifikatoryNaZariadenia(timPrekresliIdentifikatory *timPrekreslenie)
{
    Spustit(UlohaPoslat, timPrekreslenie);
}

void frmKomunikacia::PripravitPrenosovyCip(timPrekresliIdentifikatory *timPrekreslenie)
{
    Spustit(UlohaPrenosovyCip, timPrekreslenie);
}

void frmKomunikacia::NacitatIdentifikatoryZoZariadenia(timPrekresliIdentifikatory *timPrekreslenie)
{
    Spustit(UlohaNacitat, timPrekreslenie);
}

bool frmKomunikacia::PorovnatSoZariadenim(timPrekresliIdentifikatory *timPrekreslenie, claPorovnanieZoznamov &vysledok)
{
    // This points at the caller's result only for this run; VykonatUlohu fills it, and clearing it
    // afterwards keeps a later task from writing to it.
    m_porovnanie = &vysledok;
    const bool ok = Spustit(UlohaPorovnat, timPrekreslenie);
    m_porovnanie = nullptr;
    return ok;
}

bool frmKomunikacia::Spustit(int uloha, timPrekresliIdentifikatory *timPrekreslenie)
{
    m_timPrekreslenie = timPrekreslenie;
    Uloha = uloha;
    // When no port opens, the window is never shown and the task never runs.
    if (!Form_Load()) {
        Form_Unload();
        return false;
    }
    // Only Form_Activate's done(Accepted) gives true, because closing the window while the task
    // runs is turned into an abort.
    const bool ok = exec() == QDialog::Accepted;
    Form_Unload();
    return ok;
}

bool frmKomunikacia::Form_Load()
{
    LokalizujFormular(this);
    // The bar counts what the label counts ("3 z 9").
    prgPriebeh->setFormat(LokalizujText(QStringLiteral("~!1 z ~!2"), {QStringLiteral("%v"), QStringLiteral("%m")}));
    if (parentWidget())
        setWindowIcon(parentWidget()->window()->windowIcon());
    else
        setWindowIcon(QApplication::windowIcon());
    // This is cleared so that this run's show or activation starts the task.
    m_aktivovane = false;
    lblLog->setText(QString());
    Port = OtvoritKomunikacnyPort(claUlohaKomunikacie::TypPortu(Uloha), false, false, this);
    if (!Port)
        return false;
    setWindowTitle(windowTitle() + QStringLiteral(" [") + Port->portname() + QStringLiteral("]"));
    return true;
}

void frmKomunikacia::Form_Unload()
{
    timCas->stop();
    if (Port) {
        Port->ClosePort();
        Port.reset();
    }
}

void frmKomunikacia::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The task starts once the window is up, outside the show itself; a
    // window shown or activated again does not start it a second time.
    if (!m_aktivovane)
        QTimer::singleShot(0, this, &frmKomunikacia::Form_Activate);
}

bool frmKomunikacia::event(QEvent *event)
{
    // Activation can arrive along with the show, and both may queue Form_Activate; its
    // m_aktivovane guard lets only the first one run the task.
    if (event->type() == QEvent::WindowActivate && !m_aktivovane && isVisible())
        QTimer::singleShot(0, this, &frmKomunikacia::Form_Activate);
    return QDialog::event(event);
}

void frmKomunikacia::Form_Activate()
{
    if (m_aktivovane || !Port)
        return;
    m_aktivovane = true;
    // A leftover abort from an earlier run must not stop this one.
    m_prerusit = false;
    m_bezi = true;
    m_cas.start();
    timCas->start();
    QString varovanie;
    const bool ok = VykonatUlohu(varovanie);
    timCas->stop();
    // An aborted task leaves varovanie empty, so an abort shows no warning.
    if (!ok && !varovanie.isEmpty())
        Sprava(varovanie, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None);
    m_bezi = false;
    // The port is closed before the dialog ends, so Spustit's own unload finds nothing left to
    // close.
    Form_Unload();
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

bool frmKomunikacia::VykonatUlohu(QString &varovanie)
{
    // The default warning covers a missing device or a task kind that Vytvorit does not make.
    varovanie = claUlohaKomunikacie::ChybaUlohy(Uloha);
    if (!Zariadenie)
        return false;
    // The connection lives in this stack frame, and m_spojenie points at it only while Vykonat
    // runs, so the abort button never wakes a destroyed connection.
    claSpojenie spojenie(*Port, *this);
    m_spojenie = &spojenie;
    const std::unique_ptr<claUlohaKomunikacie> uloha =
        claUlohaKomunikacie::Vytvorit(Uloha, spojenie, *Zariadenie, AdresarAplikacie);
    const bool ok = uloha && uloha->Vykonat();
    m_spojenie = nullptr;
    if (ok && m_porovnanie) {
        // Only a completed comparison task has a result to copy.
        if (const auto *porovnanie = dynamic_cast<const claUlohaPorovnanie *>(uloha.get()))
            *m_porovnanie = porovnanie->Vysledok();
    }
    // The task tells what it left on the device.
    if (!ok && uloha)
        varovanie = uloha->Zrusena() ? QString() : uloha->ChybaPoUlohe();
    // What was done to the device is journalled, whatever the outcome.
    QString chybaDennika;
    // A journal write that fails is reported on its own and does not change the task's result.
    if (uloha && !ZapisatUlohuDoDennika(*uloha, ok, Zariadenie->FileName(), &chybaDennika))
        Sprava(chybaDennika, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None);
    return ok;
}

void frmKomunikacia::cmdPrerusit_Click()
{
    m_prerusit = true;
    // Outside a run there is no connection to wake, so only the flag is set.
    if (m_spojenie)
        m_spojenie->Zobudit();
}

// While the task runs, the close box and Escape abort it; the window then
// closes through the task's end, which also closes the port.
void frmKomunikacia::closeEvent(QCloseEvent *event)
{
    if (m_bezi) {
        cmdPrerusit_Click();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmKomunikacia::reject()
{
    // Escape reaches reject; while the task runs, it only asks for the abort and the window stays
    // open.
    if (m_bezi) {
        cmdPrerusit_Click();
        return;
    }
    QDialog::reject();
}

namespace {
QString minutySekundy(qint64 s)
{
    // Seconds are shown as m:ss, or as h:mm:ss from one hour on: 75 gives 1:15 and 3725 gives
    // 1:02:05.
    return s >= 3600 ? QStringLiteral("%1:%2:%3")
                           .arg(s / 3600)
                           .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

QString frmKomunikacia::TextCasu(qint64 uplynuloMs, qint64 pocitanieMs, int pribudlo, int zostava)
{
    const QString uplynulo = minutySekundy(uplynuloMs / 1000);
    // There is no estimate before the first counted step, or when nothing is left to do.
    if (pribudlo <= 0 || zostava <= 0 || pocitanieMs <= 0)
        return uplynulo;
    // At the pace so far; whole seconds up, so the end is not promised early.
    const qint64 zostavaMs = pocitanieMs * zostava / pribudlo;
    return LokalizujText(QStringLiteral("~!1, zostáva asi ~!2"), {uplynulo, minutySekundy((zostavaMs + 999) / 1000)});
}

void frmKomunikacia::aktualizovatCas()
{
    const qint64 uplynulo = m_cas.isValid() ? m_cas.elapsed() : 0;
    const qint64 pocitanie = m_pocitanie.isValid() ? m_pocitanie.elapsed() : 0;
    // This passes the steps done since the estimate began and the steps still to do.
    lblCas->setText(TextCasu(uplynulo, pocitanie, m_hotovo - m_hotovoNaZaciatku, m_celkom - m_hotovo));
}

void frmKomunikacia::ZobrazitPopis(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Unchanged text is not painted again.
    if (lblLog->text() == t)
        return;
    lblLog->setText(t);
    // The task runs on this thread inside Form_Activate, so the label is painted now rather than
    // when the event loop next gets control.
    lblLog->repaint();
}

void frmKomunikacia::ZobrazitPriebeh(int hotovo, int celkom)
{
    // With no total, the bar goes back to busy and the estimate is dropped.
    if (celkom <= 0) {
        prgPriebeh->setRange(0, 0);
        m_pocitanie.invalidate();
        m_hotovo = m_celkom = m_hotovoNaZaciatku = 0;
        aktualizovatCas();
        return;
    }
    // Out-of-range counts are clamped: 12 of 10 shows as 10 of 10.
    hotovo = qBound(0, hotovo, celkom);
    // The estimate starts where the counting starts, not at the questions
    // and queries before it.
    if (!m_pocitanie.isValid() || celkom != m_celkom || hotovo < m_hotovo) {
        m_pocitanie.start();
        m_hotovoNaZaciatku = hotovo;
    }
    m_hotovo = hotovo;
    m_celkom = celkom;
    if (prgPriebeh->maximum() != celkom)
        prgPriebeh->setRange(0, celkom);
    prgPriebeh->setValue(hotovo);
    aktualizovatCas();
}

UiDialogs::Answer frmKomunikacia::Sprava(const QString &text, UiDialogs::Buttons buttons, UiDialogs::Icon icon,
                                         UiDialogs::Answer predvolena)
{
    return UiDialogs::message(text, buttons, icon, predvolena, this);
}

void frmKomunikacia::PoziadatPrekreslenie(const QString &kod, bool nastavitKod)
{
    // QPointer holds the redraw timer, so a timer destroyed since the run began is skipped.
    if (!m_timPrekreslenie)
        return;
    if (nastavitKod)
        m_timPrekreslenie->setTag(kod);
    // Enabling the timer asks for the redraw; with nastavitKod, the code is first handed over in
    // its tag.
    m_timPrekreslenie->setEnabled(true);
}

void frmKomunikacia::ZobrazitVyzvuCipu(bool zobrazit)
{
    lblPrilozteCipKDotykovejPloche->setVisible(zobrazit);
}
