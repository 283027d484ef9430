#pragma once

#include "comm/modKomunikacnyPort.h"

#include <memory>

class QWidget;

// The one way to an open port of a role: the stored port, or the one the
// user chooses in frmUrcenieSeriovejLinky, opened at 9600 8N1 with DTR and
// RTS on. None when the user cancels or NOCOM is in force (reader only).
// The caller owns the port and closes it.
std::unique_ptr<claComm6_9> OtvoritKomunikacnyPort(int typ_portu, bool flag_vzdy_vybrat,
                                                   bool flag_povoleny_nocom, QWidget *parent = nullptr);
