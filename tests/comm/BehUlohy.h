#pragma once

#include "comm/claComm6_9.h"
#include "comm/claSpojenie.h"

#include "DialogScript.h"
#include "SimProcess.h"
#include "ZaznamUlohy.h"

#include <memory>

// What a device task needs to run in a test: a simulator on its
// pseudo-terminal, the port open on it, the recording interface and the
// scripted answers to the task's questions.
struct BehUlohy {
    SimProcess sim;
    claComm6_9 port;
    ZaznamUlohy zaznam;
    DialogScript dlg;
    std::unique_ptr<claSpojenie> spojenie;

    bool start(const QString &rezim, const QStringList &args, const QList<int> &odpovede)
    {
        if (!sim.start(rezim, args))
            return false;
        port.setPortname(sim.path());
        if (!port.OpenPort())
            return false;
        for (int a : odpovede)
            dlg.answers.push_back(UiDialogs::Answer(a));
        spojenie = std::make_unique<claSpojenie>(port, zaznam);
        return true;
    }
};
