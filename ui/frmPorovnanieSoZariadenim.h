#pragma once

#include "model/claPorovnanieZoznamov.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QTreeView;
class claModelZoznamuIdentifikatorov;

// "Porovnanie so zariadením": the device's list against the database in
// three groups with their owners, the lost keys the door still accepts
// first and in red, and the number that agree. Offers to send the
// database's list to the device.
class frmPorovnanieSoZariadenim : public QDialog
{
    Q_OBJECT
public:
    explicit frmPorovnanieSoZariadenim(QWidget *parent = nullptr);
    ~frmPorovnanieSoZariadenim() override;

    // Shows the comparison modally; true when the operator chose to send
    // the list to the device (the send command then asks its question).
    bool Zobrazit(const claPorovnanieZoznamov &porovnanie);

public Q_SLOTS:
    void cmdPoslat_Click();
    void cmdZatvorit_Click();

private:
    struct Skupina {
        QLabel *nadpis = nullptr;
        QTreeView *zoznam = nullptr;
        claModelZoznamuIdentifikatorov *model = nullptr;
        int stlpec = 0;
        bool vzostupne = true;
    };

    void Form_Load();
    void naplnit(claPorovnanieZoznamov::Skupina s);
    void triedit(claPorovnanieZoznamov::Skupina s, int stlpec);
    void nastavitStlpce(QTreeView *zoznam);

    claPorovnanieZoznamov m_porovnanie;
    bool m_poslat = false;
    std::array<Skupina, claPorovnanieZoznamov::PocetSkupin> m_skupiny;

    QLabel *lblVysledok = nullptr;
    QLabel *lblZhodne = nullptr;
    QLabel *lblNeuplne = nullptr;
    QLabel *lblRiziko = nullptr;
    QPushButton *cmdPoslat = nullptr;
    QPushButton *cmdZatvorit = nullptr;
};
