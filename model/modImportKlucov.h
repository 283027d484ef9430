#pragma once

#include <QString>

#include <utility>
#include <vector>

class claZariadenie;

// Import of legacy key files (.zm, .az): section Inicializacia with
// PocetKlucov and, per running number k, the key line "code owner" and
// k_PCK, k_CB, k_PO.

// One key line split into the code (before the first blank of the trimmed
// line) and the owner text (after it, trimmed).
void RozdelitRiadokKluca(const QString &riadok, QString *kod, QString *vlastnik);

// The added keys whose codes fail the code check: they are imported all
// the same (a key file may hold them), and the operator is told at once.
struct NeplatneKluce {
    int pocet = 0;
    // The first kMaxVypisanychNeplatnychKlucov of them: code, owner text.
    std::vector<std::pair<QString, QString>> prve;
};
constexpr int kMaxVypisanychNeplatnychKlucov = 20;

// Adds every key of the file whose code is not yet in the database and
// returns how many were added; the database is marked changed when any was.
// The file is read once; only running numbers that are present in it and
// not above PocetKlucov are visited, so an absurd count costs nothing. A
// file that cannot be taken (not a regular file, too large, unreadable)
// adds nothing and sets *chyba to the message naming it. The added keys
// that fail the code check go to *neplatne.
int ImportovatKluceZoSuboru(const QString &subor, claZariadenie &zariadenie, QString *chyba = nullptr,
                            NeplatneKluce *neplatne = nullptr);

// The import's final message: the count of added keys, then how many of
// them fail the code check with the first of them listed.
QString SpravaImportuKlucov(int pridane, const NeplatneKluce &neplatne);
