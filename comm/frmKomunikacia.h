#pragma once

#include "comm/claRozhranieUlohy.h"
#include "comm/claUlohaKomunikacie.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class claComm6_9;
class claPorovnanieZoznamov;
class claSpojenie;
class timPrekresliIdentifikatory;

// The small modal window in which one device task runs: it opens the port
// of the task's role, runs the task once, shows its progress, offers the
// abort button, reports a failure with one warning and closes the port.
class frmKomunikacia : public QDialog, private claRozhranieUlohy
{
    Q_OBJECT
public:
    explicit frmKomunikacia(QWidget *parent = nullptr);
    ~frmKomunikacia() override;

    // Each runs its task modally and returns when the window has closed.
    void PoslatIdentifikatoryNaZariadenia(timPrekresliIdentifikatory *timPrekreslenie);
    void PripravitPrenosovyCip(timPrekresliIdentifikatory *timPrekreslenie);
    void NacitatIdentifikatoryZoZariadenia(timPrekresliIdentifikatory *timPrekreslenie);
    // Reads the device's list and compares it with the database; true with
    // the comparison in vysledok when the task ran to its end.
    bool PorovnatSoZariadenim(timPrekresliIdentifikatory *timPrekreslenie, claPorovnanieZoznamov &vysledok);

    enum : int {
        UlohaPoslat = claUlohaKomunikacie::UlohaPoslat,
        UlohaPrenosovyCip = claUlohaKomunikacie::UlohaPrenosovyCip,
        UlohaNacitat = claUlohaKomunikacie::UlohaNacitat,
        UlohaPorovnat = claUlohaKomunikacie::UlohaPorovnat,
    };

    void cmdPrerusit_Click();

    // The time line under the bar: the time elapsed and, once some of the
    // counted steps are done, the time left at the pace since the counting
    // began (pribudlo steps done in pocitanieMs, zostava still to do).
    static QString TextCasu(qint64 uplynuloMs, qint64 pocitanieMs, int pribudlo, int zostava);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool event(QEvent *event) override;

private:
    // True when the task ran to its end.
    bool Spustit(int uloha, timPrekresliIdentifikatory *timPrekreslenie);
    bool Form_Load();
    void Form_Activate();
    void Form_Unload();
    // Runs the task; varovanie gets the warning for an early stop.
    bool VykonatUlohu(QString &varovanie);
    void aktualizovatCas();

    // claRozhranieUlohy
    void ZobrazitPopis(const QString &text) override;
    void ZobrazitPriebeh(int hotovo, int celkom) override;
    bool Prerusit() const override { return m_prerusit; }
    UiDialogs::Answer Sprava(const QString &text, UiDialogs::Buttons buttons, UiDialogs::Icon icon,
                             UiDialogs::Answer predvolena) override;
    void PoziadatPrekreslenie(const QString &kod, bool nastavitKod) override;
    void ZobrazitVyzvuCipu(bool zobrazit) override;

    bool m_prerusit = false;
    bool m_aktivovane = false;
    bool m_bezi = false;
    int Uloha = 0;
    std::unique_ptr<claComm6_9> Port;
    claSpojenie *m_spojenie = nullptr;
    claPorovnanieZoznamov *m_porovnanie = nullptr;
    QPointer<timPrekresliIdentifikatory> m_timPrekreslenie;
    QElapsedTimer m_cas;
    QElapsedTimer m_pocitanie;
    int m_hotovo = 0;
    int m_celkom = 0;
    int m_hotovoNaZaciatku = 0;

    QLabel *lblLog = nullptr;
    QLabel *lblPrilozteCipKDotykovejPloche = nullptr;
    QProgressBar *prgPriebeh = nullptr;
    QLabel *lblCas = nullptr;
    QPushButton *cmdPrerusit = nullptr;
    QTimer *timCas = nullptr;
};
