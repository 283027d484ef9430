#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class claCitackaIdentifikatorov;

// "Hľadanie identifikátora": looks a code (typed or held to the reader) up in
// the open database at once, and starts the search in files over the folder
// list kept in searchdirs.txt.
class frmHladanieMain : public QDialog
{
    Q_OBJECT
public:
    explicit frmHladanieMain(QWidget *parent = nullptr);
    ~frmHladanieMain() override;

    // Shows the dialog modally with this code in the code field.
    void Ukaz(const QString &identifikator);
    void Form_Load();

    QString SuborZoznamuAdresarov() const { return m_suborZoznamuAdresarov; }
    QString PovodnyZoznamAdresarov() const { return m_povodnyZoznamAdresarov; }
    // The folder list in its stored form: the entries as written, CR LF
    // between them.
    QString ZoznamAdresarov() const;
    // Shows the entries of a list in its stored form, one readable line each.
    void NastavitZoznamAdresarov(const QString &zoznam);
    claCitackaIdentifikatorov *Citacka() const { return m_citacka; }

public Q_SLOTS:
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdPridatDalsiAdresar_Click();
    void cmdOdstranitAdresar_Click();

protected:
    bool eventFilter(QObject *objekt, QEvent *udalost) override;

private:
    void txtIdentifikator_Change();
    void pridatPolozku(const QString &zapis);
    void citackaStratena();

    QString m_hladanyIdentifikator;
    QString m_suborZoznamuAdresarov;
    QString m_povodnyZoznamAdresarov;
    bool m_prelozene = false;

    QLineEdit *txtIdentifikator;
    QLabel *lblVysledokHladania;
    QLabel *lblStavCitacky;
    QGroupBox *fraHladanieVSuboroch;
    QListWidget *lstZoznamAdresarov;
    QPushButton *cmdPridatDalsiAdresar;
    QPushButton *cmdOdstranitAdresar;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;
    claCitackaIdentifikatorov *m_citacka;
};
