#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Which serial port serves each role; a button per role changes it through
// OtvoritKomunikacnyPort, which also stores it. Also the program's language.
class frmNastavenia : public QDialog
{
    Q_OBJECT
public:
    explicit frmNastavenia(QWidget *parent = nullptr);
    ~frmNastavenia() override;

    void cmdPortNaKomunikaciuSoZariadenim_Click();
    void cmdPortNaProgramatorPrenosovehoCipu_Click();
    void cmdPortNaZadavanieIdentifikatorov_Click();
    void cmdCancel_Click();
    // The language choice: puts the language's translation in place for the
    // next start and says so.
    void cboJazyk_Click();
    // Captions of the three port buttons from the settings file.
    void ObnovitPopisy();
    // The dated backups' folder and count, stored as they are changed.
    void txtAdresarZaloh_Change();
    void txtPocetZaloh_Change();

private:
    void ZmenitPort(int typ_portu, bool flag_povoleny_nocom);

    QPushButton *cmdPortNaKomunikaciuSoZariadenim = nullptr;
    QPushButton *cmdPortNaProgramatorPrenosovehoCipu = nullptr;
    QPushButton *cmdPortNaZadavanieIdentifikatorov = nullptr;
    QPushButton *cmdCancel = nullptr;
    QComboBox *cboJazyk = nullptr;
    QLineEdit *txtAdresarZaloh = nullptr;
    QSpinBox *txtPocetZaloh = nullptr;
    QString m_jazyk; // the language the choice shows
};

// The main window's application settings command (cmdNastavenieAplikacie,
// mnuNastaveniaAplikacie): a fresh frmNastavenia, shown modally.
void NastavenieAplikacie(QWidget *parent);
