#pragma once

#include <QDialog>

class QLayout;
class QPushButton;

// A dialog with edit fields: it tracks changes in a flag and asks before it
// closes with changes, by any way of closing.
class claDialogSoZmenami : public QDialog
{
    Q_OBJECT
public:
    explicit claDialogSoZmenami(QWidget *parent = nullptr);

    bool ZmenyBoli() const { return m_zmenyBoli; }

    // While the multi-line field has the focus the default button is off, so
    // that Enter starts a new line.
    static void EnterVPoliNovyRiadok(QWidget *pole, QPushButton *predvolene);

public Q_SLOTS:
    void cmdCancel_Click();

public:
    void reject() override;

protected:
    // The close question; true when the dialog may close.
    bool Form_QueryUnload();
    void zmena() { m_zmenyBoli = true; }
    void setZmenyBoli(bool zmeny) { m_zmenyBoli = zmeny; }
    // Makes cmdOk (the default button) and cmdCancel, which asks before it
    // closes; where they are made is their place in the focus order.
    void vytvoritOkNaspat();

    // The fields above, the buttons below at the right (vlavo, if any, at
    // the left of that row).
    void rozlozit(QLayout *polia, QWidget *vlavo = nullptr);

    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    bool m_zmenyBoli = false;
};
