#pragma once

#include <QString>

class claUlohaKomunikacie;

// The journal event of a device task that has ended, written to the
// journal of the database file the task worked with, with the operator of
// the settings (key OPERATOR). The window and tebo-cli both end their
// tasks here. A database without a file has no journal: nothing is
// written. False with the message in *chyba when the journal cannot be
// written.
bool ZapisatUlohuDoDennika(const claUlohaKomunikacie &uloha, bool ok, const QString &databaza,
                           QString *chyba = nullptr);
