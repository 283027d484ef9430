#pragma once

#include "PlatneKody.h"
#include "comm/claComm6_9.h"
#include "comm/claRozhranieUlohy.h"
#include "comm/claSpojenie.h"
#include "model/claZariadenie.h"
#include "platform/UiDialogs.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

// Runs a device task without a window and keeps what it showed: progress
// texts, progress counts, redraw requests and the chip prompt. Messages and
// questions go through UiDialogs, where a DialogScript answers them.
class ZaznamUlohy : public claRozhranieUlohy
{
public:
    void ZobrazitPopis(const QString &text) override { popisy << text; }
    void ZobrazitPriebeh(int hotovo, int celkom) override
    {
        priebeh << qMakePair(hotovo, celkom);
        popisPriPriebehu << popisy.value(popisy.size() - 1);
    }
    bool Prerusit() const override { return prerusit || (prerusitKed && prerusitKed()); }
    UiDialogs::Answer Sprava(const QString &text, UiDialogs::Buttons buttons, UiDialogs::Icon icon,
                             UiDialogs::Answer predvolena) override
    {
        return UiDialogs::message(text, buttons, icon, predvolena);
    }
    void PoziadatPrekreslenie(const QString &kod, bool nastavitKod) override
    {
        prekreslenia << (nastavitKod ? kod : QStringLiteral("<tag unchanged>"));
    }
    void ZobrazitVyzvuCipu(bool zobrazit) override { vyzva << zobrazit; }

    QStringList popisy;
    QList<QPair<int, int>> priebeh;
    QStringList popisPriPriebehu; // the progress text when each count came
    QStringList prekreslenia;
    QList<bool> vyzva;
    bool prerusit = false;
    std::function<bool()> prerusitKed;
};

// n valid identifiers with owners, the ones in `stratene` (0-based) lost.
inline void NaplnitZariadenie(claZariadenie &z, int n, const QList<int> &stratene = {}, quint32 od = 1)
{
    for (int i = 0; i < n; ++i) {
        z.Identifikatory().Add(PlatnyKod(od + quint32(i)), stratene.contains(i), 0, QString::number(i % 7),
                               QString::number(i % 3), QString(), QStringLiteral("Meno%1").arg(i),
                               QStringLiteral("Priezvisko%1").arg(i));
    }
}

// Codes of the identifiers that are not lost, in collection order.
inline QStringList KodyNestratenych(const claZariadenie &z)
{
    QStringList out;
    for (const auto &id : z.Identifikatory())
        if (!id->FlagStrateny())
            out << id->KodIdentifikatoraLCase();
    return out;
}
