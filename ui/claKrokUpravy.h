#pragma once

#include "app/claUpravyDatabazy.h"

#include <QUndoCommand>

#include <functional>
#include <memory>

// One undo step: a change that has already run (its first redo does
// nothing), undone and redone on its database, journalled each time.
class claKrokUpravy : public QUndoCommand
{
public:
    // poUprave is called after each undo and redo with the step's first
    // code (the window redraws and selects it); chyba reports a journal
    // that could not be written.
    using PoUprave = std::function<void(const QString &kod, const QString &chyba)>;

    claKrokUpravy(std::shared_ptr<claUpravyDatabazy> upravy, std::shared_ptr<const claKrokZmeny> krok,
                  PoUprave poUprave);

    void undo() override;
    void redo() override;

    const claKrokZmeny &Krok() const { return *m_krok; }

private:
    std::shared_ptr<claUpravyDatabazy> m_upravy;
    std::shared_ptr<const claKrokZmeny> m_krok;
    PoUprave m_poUprave;
    bool m_prvy = true;
};
