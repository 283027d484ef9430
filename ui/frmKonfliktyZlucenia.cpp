/*
 * Lists each merge conflict of a claZlucenieDatabaz as one table row: its identifier, the field's
 * name, and the two competing values as radio buttons. The choices are written back to the merge
 * only when OK is accepted. Each row's two buttons sit in their own QButtonGroup with ids 1 and 2,
 * and m_volby keeps the groups in the same order as Konflikty(), so index i of one matches index i
 * of the other. Every user click and every bulk choice ends in aktualizovat, which enables OK only
 * once each group has a checked button.
 */
#include "ui/frmKonfliktyZlucenia.h"

#include "model/claZlucenieDatabaz.h"
#include "platform/modLokalizacia2_0.h"
#include "platform/UiDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

frmKonfliktyZlucenia::frmKonfliktyZlucenia(claZlucenieDatabaz &zlucenie, QWidget *parent)
    : QDialog(parent), m_zlucenie(zlucenie)
{
    setObjectName(QStringLiteral("frmKonfliktyZlucenia"));
    setWindowTitle(UiDialogs::applicationTitle());
    auto *vrstva = new QVBoxLayout(this);
    auto *popis = new QLabel(LokalizujText(QStringLiteral("Tieto údaje sa v oboch verziách databázy zmenili inak. "
                                                          "Pri každom konflikte zvoľte, ktorá hodnota platí.")),
                             this);
    popis->setWordWrap(true);
    vrstva->addWidget(popis);

    // Konflikty() is read here for the row count, and accept later indexes the same container by
    // position up to the size of m_volby.
    const auto &konflikty = m_zlucenie.Konflikty();
    m_tabulka = new QTableWidget(int(konflikty.size()), 4, this);
    m_tabulka->setObjectName(QStringLiteral("tabKonflikty"));
    m_tabulka->setHorizontalHeaderLabels({LokalizujText(QStringLiteral("Identifikátor")),
                                          LokalizujText(QStringLiteral("Údaj")), LokalizujText(QStringLiteral("moje")),
                                          LokalizujText(QStringLiteral("ich"))});
    m_tabulka->verticalHeader()->hide();
    m_tabulka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabulka->setSelectionMode(QAbstractItemView::NoSelection);
    for (int i = 0; i < int(konflikty.size()); ++i) {
        const claZlucenieDatabaz::Konflikt &k = konflikty[size_t(i)];
        // An empty kod shows as the device-properties label rather than as a blank cell.
        m_tabulka->setItem(i, 0, new QTableWidgetItem(k.kod.isEmpty()
                                                          ? LokalizujText(QStringLiteral("Vlastnosti zariadenia"))
                                                          : k.kod));
        m_tabulka->setItem(i, 1, new QTableWidgetItem(claZlucenieDatabaz::NazovPola(k.pole)));
        // Parented to the dialog rather than to the table, so the group lives as long as the
        // dialog and keeps the row's two buttons exclusive even though each sits in a cell widget
        // of its own.
        auto *skupina = new QButtonGroup(this);
        auto *moje = new QRadioButton(k.moje, m_tabulka);
        auto *ich = new QRadioButton(k.ich, m_tabulka);
        moje->setObjectName(QStringLiteral("optMoje%1").arg(i));
        ich->setObjectName(QStringLiteral("optIch%1").arg(i));
        // Ids 1 and 2 are what zvolitVsetky, aktualizovat and accept compare against; checkedId
        // gives -1 while neither button is checked, so a value above 0 means the conflict is
        // answered.
        skupina->addButton(moje, 1);
        skupina->addButton(ich, 2);
        // A conflict whose volba is neither Moje nor Ich starts with no button checked, which
        // keeps OK disabled until a choice is made.
        if (k.volba == claZlucenieDatabaz::Volba::Moje)
            moje->setChecked(true);
        else if (k.volba == claZlucenieDatabaz::Volba::Ich)
            ich->setChecked(true);
        m_tabulka->setCellWidget(i, 2, moje);
        m_tabulka->setCellWidget(i, 3, ich);
        // idClicked comes only from clicks on a button, not from setChecked, which is why
        // zvolitVsetky calls aktualizovat itself.
        connect(skupina, &QButtonGroup::idClicked, this, [this] { aktualizovat(); });
        m_volby.push_back(skupina);
    }
    m_tabulka->resizeColumnsToContents();
    m_tabulka->horizontalHeader()->setStretchLastSection(true);
    vrstva->addWidget(m_tabulka);

    m_tlacidla = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_tlacidla->button(QDialogButtonBox::Ok)->setText(UiDialogs::standardButtonText("OK"));
    m_tlacidla->button(QDialogButtonBox::Cancel)->setText(UiDialogs::standardButtonText("Cancel"));
    auto *vsetkyMoje = m_tlacidla->addButton(LokalizujText(QStringLiteral("Všetky moje")), QDialogButtonBox::ActionRole);
    auto *vsetkyIch = m_tlacidla->addButton(LokalizujText(QStringLiteral("Všetky ich")), QDialogButtonBox::ActionRole);
    vsetkyMoje->setObjectName(QStringLiteral("cmdVsetkyMoje"));
    vsetkyIch->setObjectName(QStringLiteral("cmdVsetkyIch"));
    connect(vsetkyMoje, &QPushButton::clicked, this, [this] { zvolitVsetky(1); });
    connect(vsetkyIch, &QPushButton::clicked, this, [this] { zvolitVsetky(2); });
    connect(m_tlacidla, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_tlacidla, &QDialogButtonBox::rejected, this, &QDialog::reject);
    vrstva->addWidget(m_tlacidla);
    resize(720, 360);
    // Sets OK's first state: disabled unless every conflict already carries a choice. With zero
    // conflicts the loop in aktualizovat finds nothing and OK stays enabled.
    aktualizovat();
}

// strana is a group id, 1 or 2; button(strana) finds a button in every group because each group
// received both ids in the constructor.
void frmKonfliktyZlucenia::zvolitVsetky(int strana)
{
    for (QButtonGroup *g : m_volby)
        g->button(strana)->setChecked(true);
    aktualizovat();
}

void frmKonfliktyZlucenia::aktualizovat()
{
    // Any group still at -1 makes the result false; for ids 1, 2 and -1 across three rows OK stays
    // disabled.
    bool vsetky = true;
    for (QButtonGroup *g : m_volby)
        vsetky = vsetky && g->checkedId() > 0;
    m_tlacidla->button(QDialogButtonBox::Ok)->setEnabled(vsetky);
}

// The OK path: the choices reach the merge only when all are made. The early return leaves the
// dialog open and every volba untouched.
void frmKonfliktyZlucenia::accept()
{
    auto &konflikty = m_zlucenie.Konflikty();
    for (size_t i = 0; i < m_volby.size(); ++i)
        if (m_volby[i]->checkedId() <= 0)
            return; // every conflict needs its answer first
    // Any id other than 2 maps to Moje; the check above has already made sure it is 1.
    for (size_t i = 0; i < m_volby.size(); ++i)
        konflikty[i].volba = m_volby[i]->checkedId() == 2 ? claZlucenieDatabaz::Volba::Ich
                                                          : claZlucenieDatabaz::Volba::Moje;
    QDialog::accept();
}

bool frmKonfliktyZlucenia::Riesit(claZlucenieDatabaz &zlucenie, QWidget *okno)
{
    frmKonfliktyZlucenia dialog(zlucenie, okno);
    // True needs both the dialog accepted and the merge itself reporting Vyriesene; Cancel returns
    // false and leaves every volba as it was.
    return dialog.exec() == QDialog::Accepted && zlucenie.Vyriesene();
}
