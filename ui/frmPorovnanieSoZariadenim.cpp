/*
 * Shows a claPorovnanieZoznamov result in a modal dialog: a verdict line, the agreeing count, a
 * note when the device's answer was incomplete, and one heading and list per comparison group. The
 * constructor builds the controls once, in kPoradie order. Zobrazit stores a copy of the
 * comparison, and Form_Load translates the dialog and fills every group before exec runs it. A
 * header click goes through triedit to naplnit, which refills only that group's model in the new
 * order. m_skupiny is indexed by the Skupina value, while the screen order comes from kPoradie;
 * m_poslat carries the operator's choice back to the caller.
 */
#include "ui/frmPorovnanieSoZariadenim.h"

#include "platform/modLokalizacia2_0.h"
#include "ui/claDelegatZoznamuIdentifikatorov.h"
#include "ui/claModelZoznamuIdentifikatorov.h"
#include "ui/modLokalizaciaFormularov.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using Porovnanie = claPorovnanieZoznamov;

// The risk group first: it is what must not be overlooked.
constexpr Porovnanie::Skupina kPoradie[] = {Porovnanie::StrateneNaZariadeni, Porovnanie::NaZariadeniNieVDatabaze,
                                            Porovnanie::VDatabazeNieNaZariadeni};

// Indexed by the Skupina value, like m_skupiny, so the entries follow the enum's order and not
// kPoradie's; each array holds exactly PocetSkupin names.
const char *const kMenaZoznamov[Porovnanie::PocetSkupin] = {"lstNaZariadeniNieVDatabaze", "lstVDatabazeNieNaZariadeni",
                                                            "lstStrateneNaZariadeni"};
const char *const kMenaNadpisov[Porovnanie::PocetSkupin] = {"lblNaZariadeniNieVDatabaze", "lblVDatabazeNieNaZariadeni",
                                                            "lblStrateneNaZariadeni"};

// One style shared by the verdict line, the incompleteness note, the risk text and the risk
// group's heading.
const QString kCervena = QStringLiteral("color: #c00000;");

} // namespace

frmPorovnanieSoZariadenim::frmPorovnanieSoZariadenim(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPorovnanieSoZariadenim"));
    setWindowTitle(QStringLiteral("Porovnanie so zariadením"));
    setModal(true);

    QFont tucne = font();
    tucne.setBold(true);

    lblVysledok = new QLabel(this);
    lblVysledok->setObjectName(QStringLiteral("lblVysledok"));
    lblVysledok->setFont(tucne);
    lblVysledok->setWordWrap(true);
    lblZhodne = new QLabel(this);
    lblZhodne->setObjectName(QStringLiteral("lblZhodne"));
    lblNeuplne = new QLabel(this);
    lblNeuplne->setObjectName(QStringLiteral("lblNeuplne"));
    lblNeuplne->setWordWrap(true);
    lblNeuplne->setStyleSheet(kCervena);
    lblNeuplne->hide();
    // Hidden here; Form_Load shows it only when the device still holds keys that are lost in the
    // database.
    lblRiziko = new QLabel(QStringLiteral("Tieto kľúče sú v databáze označené ako stratené, ale dvere ich stále "
                                          "otvárajú. Pošlite zoznam identifikátorov na zariadenie."),
                           this);
    lblRiziko->setObjectName(QStringLiteral("lblRiziko"));
    lblRiziko->setWordWrap(true);
    lblRiziko->setStyleSheet(kCervena);
    lblRiziko->hide();

    auto *hlavny = new QVBoxLayout(this);
    hlavny->addWidget(lblVysledok);
    hlavny->addWidget(lblZhodne);
    hlavny->addWidget(lblNeuplne);

    // Widgets are added to the layout in kPoradie order, so the risk group comes first on screen,
    // but each one is stored in the slot of its enum value.
    for (Porovnanie::Skupina s : kPoradie) {
        Skupina &g = m_skupiny[size_t(s)];
        g.nadpis = new QLabel(this);
        g.nadpis->setObjectName(QLatin1String(kMenaNadpisov[s]));
        g.nadpis->setFont(tucne);
        // Each group has its own model, so sorting one list leaves the other two as they are.
        g.model = new claModelZoznamuIdentifikatorov(this);
        g.zoznam = new QTreeView(this);
        g.zoznam->setObjectName(QLatin1String(kMenaZoznamov[s]));
        g.zoznam->setModel(g.model);
        g.zoznam->setItemDelegate(new claDelegatZoznamuIdentifikatorov(g.zoznam));
        g.zoznam->setRootIsDecorated(false);
        g.zoznam->setItemsExpandable(false);
        g.zoznam->setUniformRowHeights(true);
        g.zoznam->setAllColumnsShowFocus(true);
        g.zoznam->setSelectionBehavior(QAbstractItemView::SelectRows);
        g.zoznam->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g.zoznam->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QHeaderView *h = g.zoznam->header();
        h->setSectionsClickable(true);
        h->setSectionsMovable(false);
        h->setStretchLastSection(true);
        h->setSortIndicatorShown(true);
        // The lambda captures the group, so a click on this header re-sorts only this list, using
        // the clicked section index as the model column.
        connect(h, &QHeaderView::sectionClicked, this, [this, s](int stlpec) { triedit(s, stlpec); });
        hlavny->addWidget(g.nadpis);
        // Only the risk group gets the red frame, and its explanation sits between its heading and
        // its list.
        if (s == Porovnanie::StrateneNaZariadeni) {
            g.nadpis->setStyleSheet(kCervena);
            g.zoznam->setStyleSheet(QStringLiteral("QTreeView { border: 2px solid #c00000; }"));
            hlavny->addWidget(lblRiziko);
        }
        // Stretch factor 1 on every list, so the visible lists share the spare height equally.
        hlavny->addWidget(g.zoznam, 1);
    }

    cmdPoslat = new QPushButton(QStringLiteral("Poslať zoznam na zariadenie..."), this);
    cmdPoslat->setObjectName(QStringLiteral("cmdPoslat"));
    // Neither button becomes the dialog's default when it takes focus.
    cmdPoslat->setAutoDefault(false);
    cmdZatvorit = new QPushButton(QStringLiteral("Zatvoriť"), this);
    cmdZatvorit->setObjectName(QStringLiteral("cmdZatvorit"));
    cmdZatvorit->setAutoDefault(false);
    connect(cmdPoslat, &QPushButton::clicked, this, &frmPorovnanieSoZariadenim::cmdPoslat_Click);
    connect(cmdZatvorit, &QPushButton::clicked, this, &frmPorovnanieSoZariadenim::cmdZatvorit_Click);
    auto *tlacidla = new QHBoxLayout;
    tlacidla->addWidget(cmdPoslat);
    tlacidla->addStretch(1);
    tlacidla->addWidget(cmdZatvorit);
    hlavny->addLayout(tlacidla);

    resize(860, 660);
}

frmPorovnanieSoZariadenim::~frmPorovnanieSoZariadenim() = default;

bool frmPorovnanieSoZariadenim::Zobrazit(const claPorovnanieZoznamov &porovnanie)
{
    // The copy is kept because triedit refills the lists from it after the dialog is already
    // showing.
    m_porovnanie = porovnanie;
    Form_Load();
    exec();
    return m_poslat;
}

void frmPorovnanieSoZariadenim::Form_Load()
{
    // Without a parent, the application icon is used instead of the parent window's.
    if (parentWidget())
        setWindowIcon(parentWidget()->window()->windowIcon());
    else
        setWindowIcon(QApplication::windowIcon());
    LokalizujFormular(this);
    // Reset on every showing, so a close by Escape or the title bar (a plain reject) returns
    // false.
    m_poslat = false;

    const bool zhoduju = m_porovnanie.Zhoduju();
    lblVysledok->setText(
        zhoduju ? LokalizujText(QStringLiteral("Zariadenie obsahuje presne identifikátory databázy, ktoré nie sú stratené."))
                : LokalizujText(QStringLiteral("Zoznam zariadenia sa líši od databázy.")));
    // The verdict turns red when any lost key is still on the device, whatever else differs.
    lblVysledok->setStyleSheet(m_porovnanie.Pocet(Porovnanie::StrateneNaZariadeni) > 0 ? kCervena : QString());
    lblZhodne->setText(LokalizujText(QStringLiteral("Zhodných identifikátorov: ~!1"), {m_porovnanie.Zhodne()})
                       + QStringLiteral(", ")
                       + LokalizujText(QStringLiteral("na zariadení spolu: ~!1"), {m_porovnanie.NaZariadeni()}));
    lblNeuplne->setText(LokalizujText(QStringLiteral("Zariadenie ohlásilo ~!1 identifikátorov, prišlo ~!2; porovnanie "
                                                     "nemusí byť úplné."),
                                      {m_porovnanie.Ohlasene(), m_porovnanie.Prijate()}));
    // The "~!1 reported, ~!2 received" note appears only when the comparison says it is
    // incomplete.
    lblNeuplne->setVisible(m_porovnanie.Neuplne());
    lblRiziko->setVisible(m_porovnanie.Pocet(Porovnanie::StrateneNaZariadeni) > 0);
    for (Porovnanie::Skupina s : kPoradie) {
        Skupina &g = m_skupiny[size_t(s)];
        // Each showing starts from the hidden summary column, ascending, so the first order does
        // not depend on earlier clicks.
        g.stlpec = claModelZoznamuIdentifikatorov::StlpecSuhrn;
        g.vzostupne = true;
        g.nadpis->setText(Porovnanie::Nadpis(s) + QStringLiteral(": ") + QString::number(m_porovnanie.Pocet(s)));
        naplnit(s);
        nastavitStlpce(g.zoznam);
        // An empty group is its heading alone.
        g.zoznam->setVisible(m_porovnanie.Pocet(s) > 0);
    }
    // Sending is pointless when the lists agree, so the button is disabled and focus goes to
    // Close; otherwise focus goes to Send.
    cmdPoslat->setEnabled(!zhoduju);
    (zhoduju ? cmdZatvorit : cmdPoslat)->setFocus();
}

// The model sorts while it fills, from the group's stored column and direction; the header's
// indicator is then set to match.
void frmPorovnanieSoZariadenim::naplnit(Porovnanie::Skupina s)
{
    Skupina &g = m_skupiny[size_t(s)];
    g.model->Naplnit(m_porovnanie.Identifikatory(s), g.stlpec, g.vzostupne);
    g.zoznam->header()->setSortIndicator(g.stlpec, g.vzostupne ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void frmPorovnanieSoZariadenim::triedit(Porovnanie::Skupina s, int stlpec)
{
    // A second click on the same column turns the order round, as in the
    // main window.
    Skupina &g = m_skupiny[size_t(s)];
    // Example: the group sorts by summary, ascending. A click on the surname column sorts
    // ascending; a second click on it sorts descending; a click on any other column starts that
    // column ascending again.
    g.vzostupne = g.stlpec == stlpec ? !g.vzostupne : true;
    g.stlpec = stlpec;
    naplnit(s);
}

void frmPorovnanieSoZariadenim::nastavitStlpce(QTreeView *zoznam)
{
    // Widths are measured in the list's own font, with the width of 'W' as the unit of padding.
    const QFontMetrics fm = zoznam->fontMetrics();
    const int w = fm.horizontalAdvance(QLatin1Char('W'));
    const auto *model = static_cast<const claModelZoznamuIdentifikatorov *>(zoznam->model());
    QHeaderView *h = zoznam->header();
    // A column sized by its heading gets the text of that heading plus two W of room.
    auto podlaHlavicky = [&](int c) { return fm.horizontalAdvance(model->Hlavicka(c) + QStringLiteral("WW")); };
    // A code is never cut.
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecIdentifikator,
                     fm.horizontalAdvance(QStringLiteral("0123456789abcdef")) + 2 * w);
    h->resizeSection(claModelZoznamuIdentifikatorov::StlpecPc, podlaHlavicky(claModelZoznamuIdentifikatorov::StlpecPc));
    // Names get at least ten W, even when the heading is shorter.
    for (int c : {int(claModelZoznamuIdentifikatorov::StlpecPriezvisko), int(claModelZoznamuIdentifikatorov::StlpecMeno)})
        h->resizeSection(c, qMax(podlaHlavicky(c), 10 * w));
    for (int c : {int(claModelZoznamuIdentifikatorov::StlpecPoschodie), int(claModelZoznamuIdentifikatorov::StlpecCb)})
        h->resizeSection(c, podlaHlavicky(c));
    // The group says whether a key is lost; the summary is for sorting only.
    zoznam->setColumnHidden(claModelZoznamuIdentifikatorov::StlpecStrateny, true);
    zoznam->setColumnHidden(claModelZoznamuIdentifikatorov::StlpecSuhrn, true);
}

void frmPorovnanieSoZariadenim::cmdPoslat_Click()
{
    // The value Zobrazit returns after exec ends.
    m_poslat = true;
    accept();
}

void frmPorovnanieSoZariadenim::cmdZatvorit_Click()
{
    // Closing means no sending.
    m_poslat = false;
    reject();
}
