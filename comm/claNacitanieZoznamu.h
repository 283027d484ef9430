#pragma once

#include <QString>
#include <QStringList>

class claProtokolZariadenia;
class claRozhranieUlohy;

// Reads the door device's list as the read task does: the version (a family
// the program supports), the count stored ("P?"), then the list ("P").
// Nothing is written to the device. Progress: codes received out of codes
// announced.
class claNacitanieZoznamu
{
public:
    claNacitanieZoznamu(claProtokolZariadenia &protokol, claRozhranieUlohy &ui);

    struct Zoznam {
        QStringList kody; // the code lines in the order received
        int ohlasene = 0; // the count the device announced
    };

    // Reads until the lines received match the count announced. Otherwise
    // otazkaPoctu is asked with both numbers: Yes reads again from the
    // version, No takes the lines that came. False when a command went
    // unanswered, on abort, on Cancel and for a device no family supports.
    bool Nacitat(const QString &otazkaPoctu, Zoznam &zoznam);

    // The codes of a list result of the command "P" (count line, then codes).
    static QStringList KodyZoZoznamu(const QString &zoznam, int *pocet = nullptr);

private:
    claProtokolZariadenia &m_protokol;
    claRozhranieUlohy &m_ui;
};
