/*
 * Base class for dialogs that ask before closing with unsaved changes. Qt routes Escape and the
 * close box through reject(), and cmdCancel calls it too, so every way of closing passes through
 * Form_QueryUnload. Subclasses call zmena to mark changes, vytvoritOkNaspat to make the buttons
 * and then rozlozit to lay them out, which needs the buttons to exist.
 */
#include "ui/claDialogSoZmenami.h"

#include "platform/modLokalizacia2_0.h"
#include "platform/UiDialogs.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// Parented to the field, so it is deleted along with the field. The button is held through a
// QPointer, so once the button is deleted the filter does nothing.
class PredvoleneMimoPola : public QObject
{
public:
    PredvoleneMimoPola(QWidget *pole, QPushButton *predvolene) : QObject(pole), m_predvolene(predvolene) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_predvolene) {
            if (event->type() == QEvent::FocusIn)
                m_predvolene->setDefault(false);
            else if (event->type() == QEvent::FocusOut)
                m_predvolene->setDefault(true);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QPushButton> m_predvolene;
};

} // namespace

claDialogSoZmenami::claDialogSoZmenami(QWidget *parent) : QDialog(parent) {}

void claDialogSoZmenami::EnterVPoliNovyRiadok(QWidget *pole, QPushButton *predvolene)
{
    pole->installEventFilter(new PredvoleneMimoPola(pole, predvolene));
}

void claDialogSoZmenami::vytvoritOkNaspat()
{
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Naspäť"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With autoDefault off, focusing Naspäť does not make it the default, so Enter still presses
    // cmdOk.
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &claDialogSoZmenami::cmdCancel_Click);
}

void claDialogSoZmenami::rozlozit(QLayout *polia, QWidget *vlavo)
{
    auto *tlacidla = new QHBoxLayout;
    if (vlavo)
        tlacidla->addWidget(vlavo);
    tlacidla->addStretch(1);
    tlacidla->addWidget(cmdOk);
    tlacidla->addWidget(cmdCancel);
    // Installs itself as the dialog's layout; a second call would try to install another layout on
    // the same dialog.
    auto *hlavny = new QVBoxLayout(this);
    hlavny->addLayout(polia, 1);
    hlavny->addLayout(tlacidla);
}

void claDialogSoZmenami::cmdCancel_Click()
{
    reject();
}

void claDialogSoZmenami::reject()
{
    if (Form_QueryUnload())
        QDialog::reject();
}

// Only Yes lets the dialog close. No and Cancel both keep it open, and the default answer is No.
bool claDialogSoZmenami::Form_QueryUnload()
{
    if (!m_zmenyBoli)
        return true;
    return UiDialogs::message(LokalizujText(QStringLiteral("Zmeny boli. Zatvoriť okno bez uloženia?")),
                              UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, this)
           == UiDialogs::AnswerYes;
}
