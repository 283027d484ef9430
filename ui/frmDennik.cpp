/*
 * A modal dialog that shows the journal of the open database through claModelDennika, filtered by
 * text, code and an optional date range. Form_Load reads the journal for Zariadenie's file and
 * refills the model. filtrovat builds a claFilterDennika from the fields and applies it: at once
 * for the dates, after a short timer for typed text. The current row decides whether the restore
 * button is enabled, which also needs the m_obnovenie callback. A restore reloads the journal, and
 * the shown rows can be exported to CSV.
 */
#include "ui/frmDennik.h"

#include "app/modMain.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "model/modCsvIdentifikatorov.h"
#include "model/modTextyDennika.h"
#include "platform/HourglassGuard.h"
#include "platform/UiDialogs.h"
#include "platform/WindowPlacement.h"
#include "platform/modLokalizacia2_0.h"
#include "ui/claModelDennika.h"
#include "ui/claPrikazySuborov.h"
#include "ui/modLokalizaciaFormularov.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Typing in a filter field waits this long for the next key before the
// rows are chosen again: a long journal is not looked through per key.
constexpr int kCakanieFiltra = 150;

} // namespace

frmDennik::frmDennik(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDennik"));
    setWindowTitle(QStringLiteral("Denník zmien"));
    setModal(true);

    txtText = new QLineEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setToolTip(QStringLiteral("Zobrazí len udalosti, ktorých slová obsahujú zadaný text"));
    txtText->setClearButtonEnabled(true);
    auto *lblText = new QLabel(QStringLiteral("Hľadať:"), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setBuddy(txtText);

    txtKod = new QLineEdit(this);
    txtKod->setObjectName(QStringLiteral("txtKod"));
    txtKod->setToolTip(QStringLiteral("Zobrazí len udalosti identifikátora s týmto kódom (alebo jeho časťou)"));
    // Room for sixteen fixed-font characters plus two more.
    txtKod->setMaxLength(16);
    txtKod->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtKod->setMinimumWidth(txtKod->fontMetrics().horizontalAdvance(QStringLiteral("0123456789abcdefWW")));
    txtKod->setClearButtonEnabled(true);
    auto *lblKod = new QLabel(QStringLiteral("Identifikátor:"), this);
    lblKod->setObjectName(QStringLiteral("lblKod"));
    lblKod->setBuddy(txtKod);

    // Builds a check box and its date field. The date stays disabled until the box is checked, and
    // both the toggle and a date change refilter at once, without the timer.
    auto datum = [this](QCheckBox *&chk, QDateEdit *&dtp, const char *meno, const char *text, const char *menoPola) {
        chk = new QCheckBox(QString::fromUtf8(text), this);
        chk->setObjectName(QLatin1String(meno));
        dtp = new QDateEdit(this);
        dtp->setObjectName(QLatin1String(menoPola));
        dtp->setCalendarPopup(true);
        // Today is only the starting value; Form_Load moves the dates to the journal's span.
        dtp->setDate(QDate::currentDate());
        dtp->setEnabled(false);
        connect(chk, &QCheckBox::toggled, dtp, &QWidget::setEnabled);
        connect(chk, &QCheckBox::toggled, this, &frmDennik::filtrovat);
        connect(dtp, &QDateEdit::dateChanged, this, &frmDennik::filtrovat);
    };
    datum(chkOd, dtpOd, "chkOd", "Od:", "dtpOd");
    datum(chkDo, dtpDo, "chkDo", "Do:", "dtpDo");
    chkOd->setToolTip(QStringLiteral("Zobrazí len udalosti od tohto dňa"));
    chkDo->setToolTip(QStringLiteral("Zobrazí len udalosti do tohto dňa vrátane"));

    m_model = new claModelDennika(this);
    lstUdalosti = new QTableView(this);
    lstUdalosti->setObjectName(QStringLiteral("lstUdalosti"));
    lstUdalosti->setModel(m_model);
    lstUdalosti->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstUdalosti->setSelectionMode(QAbstractItemView::SingleSelection);
    lstUdalosti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstUdalosti->setWordWrap(false);
    lstUdalosti->verticalHeader()->hide();
    lstUdalosti->verticalHeader()->setDefaultSectionSize(lstUdalosti->fontMetrics().height() + 6);
    lstUdalosti->horizontalHeader()->setStretchLastSection(true);
    lstUdalosti->horizontalHeader()->setHighlightSections(false);

    lblPocet = new QLabel(this);
    lblPocet->setObjectName(QStringLiteral("lblPocet"));
    cmdObnovit = new QPushButton(QStringLiteral("Obnoviť"), this);
    cmdObnovit->setObjectName(QStringLiteral("cmdObnovit"));
    cmdObnovit->setToolTip(QStringLiteral("Vráti vymazaný identifikátor do databázy so všetkými jeho údajmi"));
    cmdObnovit->setAutoDefault(false);
    cmdExport = new QPushButton(QStringLiteral("Export do súboru CSV..."), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Zapíše zobrazené udalosti do súboru CSV"));
    cmdExport->setAutoDefault(false);
    cmdZatvorit = new QPushButton(QStringLiteral("Zatvoriť"), this);
    cmdZatvorit->setObjectName(QStringLiteral("cmdZatvorit"));
    cmdZatvorit->setAutoDefault(false);

    // Two rows, so the window fits a small screen: the texts, then the dates.
    auto *filter = new QGridLayout;
    filter->addWidget(lblText, 0, 0);
    filter->addWidget(txtText, 0, 1);
    filter->addWidget(lblKod, 0, 2);
    filter->addWidget(txtKod, 0, 3);
    auto *datumy = new QHBoxLayout;
    datumy->addWidget(chkOd);
    datumy->addWidget(dtpOd);
    datumy->addSpacing(12);
    datumy->addWidget(chkDo);
    datumy->addWidget(dtpDo);
    datumy->addStretch(1);
    filter->addLayout(datumy, 1, 0, 1, 4);
    filter->setColumnStretch(1, 1);

    auto *tlacidla = new QHBoxLayout;
    tlacidla->addWidget(lblPocet, 1);
    tlacidla->addWidget(cmdObnovit);
    tlacidla->addWidget(cmdExport);
    tlacidla->addWidget(cmdZatvorit);

    auto *hlavny = new QVBoxLayout(this);
    hlavny->addLayout(filter);
    hlavny->addWidget(lstUdalosti, 1);
    hlavny->addLayout(tlacidla);
    resize(1200, 620);

    timFilter = new QTimer(this);
    timFilter->setObjectName(QStringLiteral("timFilter"));
    // Single-shot and restarted by each keystroke. Five keys typed 100 ms apart give one filter,
    // 150 ms after the fifth.
    timFilter->setSingleShot(true);
    timFilter->setInterval(kCakanieFiltra);
    connect(timFilter, &QTimer::timeout, this, &frmDennik::filtrovat);
    connect(txtText, &QLineEdit::textChanged, timFilter, qOverload<>(&QTimer::start));
    connect(txtKod, &QLineEdit::textChanged, timFilter, qOverload<>(&QTimer::start));

    // Both a current-row change and a model reset recompute the buttons, because a reset leaves no
    // current row.
    connect(lstUdalosti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmDennik::AktualizovatStavPrikazov);
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmDennik::AktualizovatStavPrikazov);
    connect(cmdObnovit, &QPushButton::clicked, this, &frmDennik::cmdObnovit_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmDennik::cmdExport_Click);
    connect(cmdZatvorit, &QPushButton::clicked, this, &frmDennik::cmdZatvorit_Click);
    // So the buttons are right before the first load.
    AktualizovatStavPrikazov();
}

void frmDennik::Zobrazit(const QString &kod)
{
    // The journal is read again on every showing, so events made since the last one appear.
    Form_Load();
    // The design size where the screen has room for it.
    const QRect okolie = parentWidget() ? parentWidget()->window()->geometry() : geometry();
    // The current size, placed at the main window's top left, is fitted into the screen's free
    // area and never made smaller than the minimum size hint.
    resize(WindowPlacement::fitInto(QRect(okolie.topLeft(), size()), WindowPlacement::frameOf(this),
                                    WindowPlacement::availableAreaFor(okolie))
               .size()
               .expandedTo(minimumSizeHint()));
    // A given code opens the dialog filtered to it alone, trimmed and lowercased. The other fields
    // of f are empty, so any text or date filter is cleared.
    if (!kod.isEmpty()) {
        claFilterDennika f;
        f.kod = kod.trimmed().toLower();
        NastavitFilter(f);
    }
    exec();
}

void frmDennik::Form_Load()
{
    // Translation, icon and date locale are set once per dialog; the load below runs every time.
    if (!m_prelozene) {
        if (QWidget *hlavne = parentWidget() ? parentWidget()->window() : nullptr)
            setWindowIcon(hlavne->windowIcon());
        LokalizujFormular(this);
        // Dates as the operator's language writes them.
        for (QDateEdit *d : {dtpOd, dtpDo}) {
            d->setLocale(LokalitaDennika());
            d->setDisplayFormat(FormatDatumuDennika());
        }
        m_prelozene = true;
    }
    QString chyba;
    QList<claUdalostDennika> udalosti;
    {
        HourglassGuard hodiny;
        udalosti = claDennik::Nacitat(Zariadenie->FileName(), &chyba);
    }
    // An error does not stop the load: whatever came back, possibly nothing, is still shown after
    // the message.
    if (!chyba.isEmpty())
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
    // The date fields start at the journal's first and last day.
    if (!udalosti.isEmpty() && !chkOd->isChecked() && !chkDo->isChecked()) {
        const QSignalBlocker b1(dtpOd), b2(dtpDo);
        dtpOd->setDate(udalosti.front().cas.toLocalTime().date());
        dtpDo->setDate(udalosti.back().cas.toLocalTime().date());
    }
    {
        HourglassGuard hodiny;
        m_model->Naplnit(std::move(udalosti), &Zariadenie->Identifikatory());
    }

    // Applies the fields' current values to the new rows, so a filter survives a reload.
    filtrovat();

    // Each column as wide as what it shows in the first rows, within
    // bounds; the details take the rest and show whole in their tool tip.
    const int znak = lstUdalosti->fontMetrics().averageCharWidth();
    QHeaderView *h = lstUdalosti->horizontalHeader();
    // Only the first 200 rows are measured. Example: with an average character of 7 px, each
    // column gets its content width plus 7, kept between 56 and 210 px.
    h->setResizeContentsPrecision(200);
    for (int c = 0; c < claModelDennika::StlpecPodrobnosti; ++c) {
        lstUdalosti->resizeColumnToContents(c);
        h->resizeSection(c, qBound(8 * znak, h->sectionSize(c) + znak, 30 * znak));
    }
}

claFilterDennika frmDennik::Filter() const
{
    claFilterDennika f;
    f.text = txtText->text();
    f.kod = txtKod->text();
    // An unchecked box leaves its bound invalid, which means no bound.
    if (chkOd->isChecked())
        f.od = dtpOd->date();
    if (chkDo->isChecked())
        f.po = dtpDo->date();
    return f;
}

void frmDennik::NastavitFilter(const claFilterDennika &filter)
{
    {
        // Signals are blocked so that setting six fields neither starts the timer nor filters per
        // change; one filtrovat runs at the end.
        const QSignalBlocker b1(txtText), b2(txtKod), b3(chkOd), b4(chkDo), b5(dtpOd), b6(dtpDo);
        txtText->setText(filter.text);
        txtKod->setText(filter.kod);
        chkOd->setChecked(filter.od.isValid());
        // Enabled by hand, since the blocked toggle cannot do it.
        dtpOd->setEnabled(filter.od.isValid());
        if (filter.od.isValid())
            dtpOd->setDate(filter.od);
        chkDo->setChecked(filter.po.isValid());
        dtpDo->setEnabled(filter.po.isValid());
        if (filter.po.isValid())
            dtpDo->setDate(filter.po);
    }
    filtrovat();
}

void frmDennik::filtrovat()
{
    // Stops a pending timer so a filter already queued by typing does not run a second time.
    timFilter->stop();
    {
        HourglassGuard hodiny;
        m_model->Filtrovat(Filter());
    }
    // The placeholders are filled with the shown count and the total.
    lblPocet->setText(LokalizujText(QStringLiteral("Zobrazené udalosti: ~!1 z ~!2"),
                                    {m_model->Pocet(), m_model->PocetVsetkych()}));
    if (m_model->Pocet() > 0)
        lstUdalosti->selectRow(0);
}

void frmDennik::AktualizovatStavPrikazov()
{
    const int r = lstUdalosti->selectionModel()->currentIndex().row();
    // Enabled only with a callback, a current row, and records that row can restore.
    cmdObnovit->setEnabled(m_obnovenie && r >= 0 && !m_model->ZaznamyNaObnovenie(r).isEmpty());
    cmdExport->setEnabled(m_model->Pocet() > 0);
}

void frmDennik::cmdObnovit_Click()
{
    const int r = lstUdalosti->selectionModel()->currentIndex().row();
    // Checked again at click time; the button state may be out of date.
    if (!m_obnovenie || r < 0)
        return;
    const QList<QJsonObject> zaznamy = m_model->ZaznamyNaObnovenie(r);
    if (zaznamy.isEmpty())
        return;
    // The callback does the restore itself; the dialog only reloads and reports.
    const VysledokObnovenia v = m_obnovenie(zaznamy);
    // The restore is an event of its own: it shows at the top.
    Form_Load();
    // Shown as a warning only when the result carries a message.
    if (!v.Sprava().isEmpty())
        UiDialogs::message(v.Sprava(), UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
}

void frmDennik::cmdExport_Click()
{
    UiDialogs::FileRequest req;
    req.kind = UiDialogs::SaveFile;
    req.title = LokalizujText(QStringLiteral("Exportovať denník do CSV"));
    req.initialDir = claPrikazySuborov::PociatocnyAdresar();
    // The database's name with the journal's and the spreadsheet's extensions.
    QString meno = QFileInfo(Zariadenie->FileName()).fileName();
    // Example: "sklad.qz.xml" gives "sklad.dennik.csv" in the database's folder.
    if (meno.endsWith(QStringLiteral(".qz.xml"), Qt::CaseInsensitive))
        meno.chop(7);
    if (!meno.isEmpty())
        req.fileName = QFileInfo(Zariadenie->FileName()).dir().filePath(meno + QStringLiteral(".dennik.csv"));
    req.filter = QStringLiteral("CSV (*.csv)|*.csv|") + LokalizujText(QStringLiteral("Všetky súbory"))
                 + QStringLiteral(" (*.*)|*.*");
    req.defaultSuffix = QStringLiteral("csv");
    req.overwritePrompt = true;
    const QString subor = UiDialogs::chosenFile(req, this);
    if (subor.isEmpty())
        return;
    QString chyba;
    bool ok = false;
    {
        HourglassGuard hodiny;
        ok = m_model->ExportovatCsv(subor, OddelovacCsv(), &chyba);
    }
    if (!ok) {
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, this);
        return;
    }
    // The count reported is Pocet, the rows shown, not the journal's total.
    UiDialogs::message(LokalizujText(QStringLiteral("Počet exportovaných udalostí:")) + QLatin1Char(' ')
                           + QString::number(m_model->Pocet()),
                       UiDialogs::Ok, UiDialogs::Information, UiDialogs::None, this);
}

void frmDennik::cmdZatvorit_Click()
{
    // On this modal dialog, closing ends the exec in Zobrazit.
    close();
}
