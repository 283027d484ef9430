#pragma once

#include "model/claFilterDennika.h"
#include "model/modObnovenieIdentifikatorov.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class claModelDennika;

// "Denník zmien": the journal of the open database Zariadenie, newest
// first, narrowed by a text, a key code and a range of dates; what is shown
// can be written to a spreadsheet file, and a deleted identifier can be
// brought back ("Obnoviť").
class frmDennik : public QDialog
{
    Q_OBJECT
public:
    // Brings back the deleted records; whoever opens the window decides
    // how (the main window makes it a change of the open database).
    using Obnovenie = std::function<VysledokObnovenia(const QList<QJsonObject> &zaznamy)>;

    explicit frmDennik(QWidget *parent = nullptr);

    void setObnovenie(Obnovenie obnovenie) { m_obnovenie = std::move(obnovenie); }

    // Reads the journal and shows the window modally, with the events of
    // the identifier kod alone when it is given ("História identifikátora").
    void Zobrazit(const QString &kod = QString());
    // Reads the journal of Zariadenie again (and translates the window
    // the first time); the filter stays.
    void Form_Load();
    // Sets the filter's fields and shows what it lets through at once.
    void NastavitFilter(const claFilterDennika &filter);
    claFilterDennika Filter() const;

    const claModelDennika *Model() const { return m_model; }

public Q_SLOTS:
    void cmdObnovit_Click();
    void cmdExport_Click();
    void cmdZatvorit_Click();

private Q_SLOTS:
    void filtrovat();
    void AktualizovatStavPrikazov();

private:
    QLineEdit *txtText;
    QLineEdit *txtKod;
    QCheckBox *chkOd;
    QDateEdit *dtpOd;
    QCheckBox *chkDo;
    QDateEdit *dtpDo;
    QTableView *lstUdalosti;
    QLabel *lblPocet;
    QPushButton *cmdObnovit;
    QPushButton *cmdExport;
    QPushButton *cmdZatvorit;
    QTimer *timFilter;
    claModelDennika *m_model;
    Obnovenie m_obnovenie;
    bool m_prelozene = false;
};
