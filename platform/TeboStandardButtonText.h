// Texts of Qt's standard buttons in the language of the loaded Qt
// translations, shared by tebo's dialog layer and the report component.
// Header only: nothing of either side's code crosses.
#pragma once

#include <QCoreApplication>
#include <QString>

// english: the button's English text as Qt writes it ("OK", "&Yes", "Cancel").
inline QString teboStandardButtonText(const char *english)
{
    // Qt's catalogues have carried these texts under more than one context.
    for (const char *context : {"QPlatformTheme", "QDialogButtonBox", "QMessageBox"}) {
        const QString t = QCoreApplication::translate(context, english);
        if (t != QLatin1String(english))
            return t;
    }
    return QString::fromLatin1(english);
}
