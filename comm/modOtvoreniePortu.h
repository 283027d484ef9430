#pragma once

#include "comm/modKomunikacnyPort.h"

#include <memory>

class QWidget;
class claOwfsCitacka;

// The one way to an open port of a role: the stored port, or the one the
// user chooses in frmUrcenieSeriovejLinky, opened at 9600 8N1 with DTR and
// RTS on. None when the user cancels or NOCOM is in force (reader only).
// The caller owns the port and closes it.
// A port "owfs:..." is no serial line: with owfs given (the reader role) it
// becomes an OWFS source in *owfs, not yet started, and no serial port comes back;
// without owfs it is refused and the choice offered again.
std::unique_ptr<claComm6_9> OtvoritKomunikacnyPort(int typ_portu, bool flag_vzdy_vybrat,
                                                   bool flag_povoleny_nocom, QWidget *parent = nullptr,
                                                   std::unique_ptr<claOwfsCitacka> *owfs = nullptr);
