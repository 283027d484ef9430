#include "ui/frmHladanieExec.h"

#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modMain.h"
#include "platform/UiDialogs.h"
#include "model/claHladanieVSuboroch.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The label and pending events are served this often during the walk; each
// file is still checked against the cancel flag.
constexpr qint64 kPrekreslenieMs = 30;
} // namespace

frmHladanieExec::frmHladanieExec(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHladanieExec"));
    setWindowTitle(QStringLiteral("Hľadanie identifikátora"));
    setModal(true);

    lblLog = new QLabel(this);
    lblLog->setObjectName(QStringLiteral("lblLog"));
    // Long paths must not widen the window.
    lblLog->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblLog->setTextFormat(Qt::PlainText);
    txtZoznamNajdenychSuborov = new QPlainTextEdit(this);
    txtZoznamNajdenychSuborov->setObjectName(QStringLiteral("txtZoznamNajdenychSuborov"));
    txtZoznamNajdenychSuborov->setReadOnly(true);
    txtZoznamNajdenychSuborov->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdCancel = new QPushButton(QStringLiteral("Naspäť"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto *tlacidla = new QHBoxLayout;
    tlacidla->addStretch(1);
    tlacidla->addWidget(cmdCancel);
    auto *hlavny = new QVBoxLayout(this);
    hlavny->addWidget(lblLog);
    hlavny->addWidget(txtZoznamNajdenychSuborov, 1);
    hlavny->addLayout(tlacidla);
    resize(640, 360);

    connect(cmdCancel, &QPushButton::clicked, this, &frmHladanieExec::cmdCancel_Click);
}

frmHladanieExec::~frmHladanieExec() = default;

int frmHladanieExec::PocetSuborov() const
{
    return m_hladanie ? m_hladanie->PocetSuborov() : 0;
}

void frmHladanieExec::Ukaz(const QString &identifikator, const QString &zoznam_adresarov)
{
    m_hladanyKod = identifikator.trimmed().toLower();
    m_zoznamAdresarov = zoznam_adresarov;
    Form_Load();
    exec();
}

void frmHladanieExec::Form_Load()
{
    if (parentWidget())
        setWindowIcon(parentWidget()->window()->windowIcon());
    LokalizujFormular(this);
    lblLog->clear();
    txtZoznamNajdenychSuborov->clear();
    m_zoznam.clear();
    m_prerusene = false;
    m_aktivovane = false;
}

void frmHladanieExec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_aktivovane)
        return;
    m_aktivovane = true;
    // Once the window is on the screen.
    QTimer::singleShot(0, this, &frmHladanieExec::Hladat);
}

void frmHladanieExec::zobrazitPriebeh(bool vzdy)
{
    if (!vzdy && m_odPrekreslenia.isValid() && m_odPrekreslenia.elapsed() < kPrekreslenieMs)
        return;
    // A long path keeps its start and its file name.
    lblLog->setText(lblLog->fontMetrics().elidedText(m_priebeh, Qt::ElideMiddle, qMax(1, lblLog->width())));
    lblLog->setToolTip(m_priebeh);
    QCoreApplication::processEvents();
    m_odPrekreslenia.start();
}

void frmHladanieExec::Hladat()
{
    m_hladanie = std::make_unique<claHladanieVSuboroch>(m_hladanyKod);
    m_hladanie->Priebeh = [this](const QString &text) { m_priebeh = text; };
    m_hladanie->Udalosti = [this] {
        zobrazitPriebeh(false);
        if (m_prerusene)
            m_hladanie->Prerusit();
    };
    m_hladanie->Najdene = [this](const claHladanieVSuboroch::Nalez &n) {
        const QString pridane =
            (m_zoznam.isEmpty() ? QString() : kCrLf) + n.cesta + kCrLf + n.popis + kCrLf + kCrLf;
        m_zoznam += pridane;
        // Appended at the end: a search with thousands of hits must not lay
        // the whole list out again for each one.
        QTextCursor kurzor(txtZoznamNajdenychSuborov->document());
        kurzor.movePosition(QTextCursor::End);
        kurzor.insertText(QString(pridane).replace(kCrLf, QStringLiteral("\n")));
    };
    zobrazitPriebeh(true);
    m_hladanie->PrehladatZoznam(m_zoznamAdresarov, AdresarAplikacie);
    if (m_prerusene || m_hladanie->Prerusene())
        return;
    lblLog->clear();
    lblLog->setToolTip(QString());
    if (m_zoznam.isEmpty()) {
        // An empty result window has nothing to show: it goes before the
        // message, which names the code.
        accept();
        UiDialogs::message(LokalizujText(QStringLiteral("Identifikátor ~!1 sa nenašiel v žiadnej databáze."),
                                         {m_hladanyKod}),
                           UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, parentWidget());
        return;
    }
    UiDialogs::message(LokalizujText(QStringLiteral("Požadovaný identifikátor bol nájdený v uvedených súboroch")),
                       UiDialogs::Ok, UiDialogs::Information, UiDialogs::None, this);
}

void frmHladanieExec::cmdCancel_Click()
{
    reject();
}

void frmHladanieExec::reject()
{
    // The close box and Esc end a running walk as the button does.
    m_prerusene = true;
    if (m_hladanie)
        m_hladanie->Prerusit();
    QDialog::reject();
}
