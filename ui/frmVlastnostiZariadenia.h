#pragma once

#include "ui/claDialogSoZmenami.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Vlastnosti zariadenia": opening time, transfer password and notes of the
// open database Zariadenie. Changes reach the record only on OK.
class frmVlastnostiZariadenia : public claDialogSoZmenami
{
    Q_OBJECT
public:
    explicit frmVlastnostiZariadenia(QWidget *parent = nullptr);

    // Fills the dialog from Zariadenie and shows it modally.
    void Zobrazit();
    // Fills the fields from Zariadenie and clears the changed flag.
    void Form_Load();

    // Ten characters from the 63-character alphabet (A-Z, 0-9, a-z, space).
    static QString NahodneHeslo(int dlzka);
    // The first character of the password the device cannot receive (it
    // takes printable ASCII); null when there is none.
    static QChar NeprenosnyZnakHesla(const QString &heslo);

public Q_SLOTS:
    void cmdOk_Click();
    void cmdGenerovatNoveHeslo_Click();
    void chkZobrazitZnakyHesla_Click();

private:

    QLineEdit *txtCasOtvaraniaSec;
    QLineEdit *txtHeslo;
    QCheckBox *chkZobrazitZnakyHesla;
    QPushButton *cmdGenerovatNoveHeslo;
    QPlainTextEdit *txtPoznamky;
    bool m_prelozene = false;
};
