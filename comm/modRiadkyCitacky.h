#pragma once

#include <QString>

// The identifier reader's lines: a marker (K=, K1=, K2=, K0) followed by the
// code, each line ended by CR LF.

// The code a reader line carries, or empty when the line is dropped.
QString KodZRiadkuCitacky(const QString &riadok);
// Takes every line ended by CR LF out of the received text and returns the
// code of the newest line that carries one (empty when none does). What
// stays is the unfinished line, cut to its newest characters up to the
// buffer's limit.
QString NajnovsiKodCitacky(QString &prijatyText);
// The line a reader sends for a code, as the other key sources deliver theirs.
QString RiadokCitacky(const QString &kod);
