#pragma once

#include <QDialog>

#include <vector>

class QButtonGroup;
class QDialogButtonBox;
class QTableWidget;
class claZlucenieDatabaz;

// The conflicts of a merge in one list: each with both values and the
// choice "moje" or "ich". OK only once every conflict has its choice;
// Cancel leaves the merge undecided.
class frmKonfliktyZlucenia : public QDialog
{
    Q_OBJECT
public:
    frmKonfliktyZlucenia(claZlucenieDatabaz &zlucenie, QWidget *parent = nullptr);

    // Shows the dialog for zlucenie; true when every conflict was chosen and
    // OK pressed.
    static bool Riesit(claZlucenieDatabaz &zlucenie, QWidget *okno);

    void accept() override;

private:
    void zvolitVsetky(int strana);
    void aktualizovat();

    claZlucenieDatabaz &m_zlucenie;
    QTableWidget *m_tabulka = nullptr;
    QDialogButtonBox *m_tlacidla = nullptr;
    std::vector<QButtonGroup *> m_volby; // per conflict: id 1 mine, 2 theirs
};
