#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The text of a small database file: each pair is a code and a surname.
inline QByteArray DatabazaXml(const QList<QPair<QString, QString>> &kodyAPriezviska)
{
    QByteArray x = "<Root><PmHeslo>x</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>";
    for (const auto &p : kodyAPriezviska)
        x += "<Id><Kod>" + p.first.toUtf8() + "</Kod><Priezvisko>" + p.second.toUtf8() + "</Priezvisko></Id>";
    return x + "</Identifikatory></Root>";
}
