#pragma once

#include "comm/claComm6_9.h"
#include "comm/claOwfsCitacka.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLineEdit;
class QTimer;
class QWidget;

// Input from the identifier reader for a dialog that listens to it: every
// 10 ms every complete line waiting at the port is taken, and the newest
// accepted code is written into the dialog's code field as if the operator
// had typed it. Codes that follow each other faster than a person can hold
// keys to the reader are not shown one by one: the newest of them is, once
// the hold time has passed since the last one shown.
class claCitackaIdentifikatorov : public QObject
{
    Q_OBJECT
public:
    // txtIdentifikator is the dialog's code field; the component is
    // normally a child of the dialog.
    explicit claCitackaIdentifikatorov(QLineEdit *txtIdentifikator, QObject *parent = nullptr);
    ~claCitackaIdentifikatorov() override;

    // The dialog's load step: opens the reader port (not forced, NOCOM
    // allowed). With a port, polling starts and " [port]" is appended to the
    // caption of okno (when given). False when no port came back.
    bool Otvorit(QWidget *okno = nullptr);
    // Takes a port opened elsewhere and starts polling it.
    void NastavitPort(std::unique_ptr<claComm6_9> port);
    // Takes an OWFS source instead of a serial port; its keys come as the
    // serial reader's lines do.
    void NastavitZdrojOwfs(std::unique_ptr<claOwfsCitacka> zdroj);
    // The dialog's unload: closes the port and stops polling.
    void Zatvorit();

    claComm6_9 *PortCitacky() const { return m_port.get(); }
    claOwfsCitacka *ZdrojOwfs() const { return m_owfs.get(); }
    // The name of the open reader: the serial port's or the OWFS source's.
    QString NazovCitacky() const;
    QString PrijatyText() const { return m_prijatyText; }
    QTimer *timZadanieIdentifikatora() const { return m_timer; }
    // True once the port's device went away while polling; polling stopped.
    bool Stratena() const { return m_stratena; }
    // The status line a listening dialog shows once the reader is lost.
    QString SpravaOStrate() const;

    // One polling step (the timer's event).
    void timZadanieIdentifikatora_Timer();

    // The code a reader line carries, or empty when the line is dropped.
    static QString KodZRiadku(const QString &riadok);
    // Takes every line ended by CR LF out of the received text and returns
    // the code of the newest line that carries one (empty when none does).
    // What stays is the unfinished line, cut to its newest characters up to
    // the buffer's limit.
    static QString NajnovsiKod(QString &prijatyText);

    // The shortest time between two codes shown: no person holds one key
    // after another to the reader faster.
    static constexpr int kOdstupKodovMs = 200;
    // Tests lengthen or shorten it.
    void NastavitOdstupKodov(int ms) { m_odstupMs = ms; }

Q_SIGNALS:
    // After an accepted code was written into the field.
    void KodPrijaty(const QString &kod);
    // The reader's device went away (adapter pulled, terminal closed).
    void CitackaStratena();

private:
    QPointer<QLineEdit> m_txtIdentifikator;
    std::unique_ptr<claComm6_9> m_port;
    std::unique_ptr<claOwfsCitacka> m_owfs;
    // The keys on the bus when the last OWFS source closed, and its name: a
    // reload of the dialog must not deliver a held key again.
    QStringList m_drzaneOwfs;
    QString m_poslednyOwfs;
    QString m_prijatyText;
    QTimer *m_timer = nullptr;
    bool m_stratena = false;
    // The newest code not yet shown, and the time since the last one shown.
    QString m_cakajuciKod;
    QElapsedTimer m_odPoslednehoKodu;
    int m_odstupMs = kOdstupKodovMs;
};
