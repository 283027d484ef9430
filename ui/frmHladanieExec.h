#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class claHladanieVSuboroch;

// "Hľadanie identifikátora": runs one search in files over a folder list,
// showing the file being searched, and lists the files that hold the code.
class frmHladanieExec : public QDialog
{
    Q_OBJECT
public:
    explicit frmHladanieExec(QWidget *parent = nullptr);
    ~frmHladanieExec() override;

    // Shows the window modally; the search starts when it is first shown.
    void Ukaz(const QString &identifikator, const QString &zoznam_adresarov);

    QString HladanyKod() const { return m_hladanyKod; }
    bool Prerusene() const { return m_prerusene; }
    // The result list: path, summary and an empty line per hit, CR LF ends.
    QString ZoznamNajdenychSuborov() const { return m_zoznam; }
    // Database files looked at by the search.
    int PocetSuborov() const;

public Q_SLOTS:
    void cmdCancel_Click();

public:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void Hladat();
    void zobrazitPriebeh(bool vzdy);

    QString m_hladanyKod;
    QString m_zoznamAdresarov;
    bool m_prerusene = false;
    bool m_aktivovane = false;
    QString m_zoznam;
    QString m_priebeh;
    QElapsedTimer m_odPrekreslenia;
    std::unique_ptr<claHladanieVSuboroch> m_hladanie;

    QLabel *lblLog;
    QPlainTextEdit *txtZoznamNajdenychSuborov;
    QPushButton *cmdCancel;
};
