#pragma once

#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modTextyNaPreklad.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Every window whose texts pass through the localization. The list of texts
// to translate (tools/tebo-texty, the translation check) builds each window
// and translates it; whatever reaches LokalizujText then counts as shown.
//
// A new window joins with one line in ZoznamOkien() (ui/modZoznamOkien.cpp):
//     Okno<frmNovyFormular>(),
// (with its #include). A window that cannot be built without arguments
// gives a function instead: {"frmNovyFormular", [] { ...build, translate, drop... return QString(); }},
struct OknoNaPreklad {
    QString meno;
    // Builds the window, translates it and drops it; returns a message when
    // the window could not be built.
    std::function<QString()> prelozit;
};

template <class T>
OknoNaPreklad Okno()
{
    return {QString::fromLatin1(T::staticMetaObject.className()), [] {
                auto okno = std::make_unique<T>();
                LokalizujFormular(okno.get());
                return QString();
            }};
}

const std::vector<OknoNaPreklad> &ZoznamOkien();

// The texts every listed window hands to LokalizujText, each with the
// window's name; windows that could not be built are named in *chyby.
// The windows write their settings when they close: bind Ini to a scratch
// file first.
QList<TextNaPreklad> TextyOkien(QStringList *chyby);
