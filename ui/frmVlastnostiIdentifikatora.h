#pragma once

#include "model/colKolekciaIdentifikatorov.h"
#include "ui/claDialogSoZmenami.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class claCitackaIdentifikatorov;
class timPrekresliIdentifikatory;

// "Nový identifikátor" / "Vlastnosti identifikátora": creates one identifier
// (typed or held to the reader; in bulk mode one per key held) or edits the
// owner data of an existing one. Results go straight into Zariadenie.
class frmVlastnostiIdentifikatora : public claDialogSoZmenami
{
    Q_OBJECT
public:
    explicit frmVlastnostiIdentifikatora(QWidget *parent = nullptr);
    ~frmVlastnostiIdentifikatora() override;

    // Shows the dialog modally in new-identifier mode.
    void NovyIdentifikator(timPrekresliIdentifikatory *timPrekreslenie);
    // Shows the dialog modally for the identifier with this code; returns at
    // once when there is none.
    void VlastnostiIdentifikatora(const QString &kod_identifikatora_LCase,
                                  timPrekresliIdentifikatory *timPrekreslenie);

    // The load step (also run again by create similar).
    void Form_Load();
    IdentifikatorPtr AktualnyIdentifikator() const { return m_aktualny; }
    claCitackaIdentifikatorov *Citacka() const { return m_citacka; }

public Q_SLOTS:
    void cmdOk_Click();
    void cmdVytvoritPodobnyIdentifikator_Click();
    void cmdVygenerovatNovePoradoveCislo_Click();
    void chkStrateny_Click();
    void chkAutomatickeZalozenieIdentifikatorov_Click();

private:
    void txtIdentifikator_Change();
    // Back to new-identifier mode with the owner data kept, asking nothing.
    void vytvoritPodobny();
    // True in new-identifier mode when the database holds the code already.
    bool kodVDatabaze(const QString &text) const;
    void nastavitVzhladStrateneho();
    void citackaStratena();
    bool hromadne() const;
    void varovanie(const QString &text);
    void zobrazitZoznam(bool viditelny);

    IdentifikatorPtr m_aktualny;
    QPointer<timPrekresliIdentifikatory> m_timerPrekreslenia;
    bool m_prelozene = false;
    bool m_potvrdzuje = false;
    // A save asked for by create similar: after it the dialog makes the
    // similar identifier instead of closing.
    bool m_podobnyPoUlozeni = false;
    QGridLayout *m_grid = nullptr;
    int m_radokZoznamu = 0;

    QLineEdit *txtIdentifikator;
    QLineEdit *txtPriezvisko;
    QLineEdit *txtMeno;
    QLineEdit *txtPoradoveCisloPreMenoPriezvisko;
    QPushButton *cmdVygenerovatNovePoradoveCislo;
    QLineEdit *txtPoschodie;
    QLineEdit *txtCisloBytuKancelarie;
    QPlainTextEdit *txtPoznamky;
    QCheckBox *chkStrateny;
    QCheckBox *chkAutomatickeZalozenieIdentifikatorov;
    QListWidget *lstPosledneZalozeneIdentifikatory;
    QLabel *lblStavCitacky;
    QPushButton *cmdVytvoritPodobnyIdentifikator;
    claCitackaIdentifikatorov *m_citacka;
};
