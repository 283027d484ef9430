#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Dated copies of a database's previous content, kept in one folder as
// "<name>.<yyyyMMdd-HHmmss>.qz.xml" (name: the file's name without
// ".qz.xml"); a second copy within one second gets "-2", "-3"... before
// ".qz.xml", so no copy is ever replaced.

struct NastavenieZaloh {
    QString adresar;   // absolute; empty: no dated copies
    int ponechat = 10; // copies of one name kept, the newest
};

// The name the copies of a database file are kept under.
QString MenoZalohy(const QString &databaza);
// The copies of that name in the folder, oldest first (full paths).
QStringList DatovaneZalohy(const QString &adresar, const QString &databaza);
// Copies the file's content to the folder (created when missing) under
// the time cas, then removes the oldest copies of that name beyond
// ponechat. False with the reason in *chyba when no copy was made; a copy
// made whose old ones could not be removed is true with *chyba said.
bool UlozitDatovanuZalohu(const QString &databaza, const NastavenieZaloh &n, const QDateTime &cas,
                          QString *cesta, QString *chyba);
