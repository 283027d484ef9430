#pragma once

#include "platform/UiDialogs.h"

#include <QString>

// What a device task needs of whoever runs it: the communication window, a
// command-line tool or a test. The task gives texts already translated.
class claRozhranieUlohy
{
public:
    virtual ~claRozhranieUlohy() = default;

    // The progress text (the window's lblLog); line breaks are CR LF.
    virtual void ZobrazitPopis(const QString &text) = 0;
    // Steps done out of steps planned; celkom 0 means not known yet.
    virtual void ZobrazitPriebeh(int hotovo, int celkom) = 0;
    // The abort request (the window's Prerusit).
    virtual bool Prerusit() const = 0;
    // A message box or question; returns the answer.
    virtual UiDialogs::Answer Sprava(const QString &text, UiDialogs::Buttons buttons, UiDialogs::Icon icon,
                                     UiDialogs::Answer predvolena = UiDialogs::None) = 0;
    // The main window's redraw request; with nastavitKod the identifier
    // kod is selected, otherwise the selection request is left as it is.
    virtual void PoziadatPrekreslenie(const QString &kod, bool nastavitKod) = 0;
    // The "put the chip on the writer" warning of the chip task.
    virtual void ZobrazitVyzvuCipu(bool zobrazit) = 0;
};
