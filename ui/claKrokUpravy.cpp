/*
 * Wraps one claKrokZmeny as a QUndoCommand, with the step's text as the command text. Undo and
 * redo go through the shared claUpravyDatabazy, and then the callback gets the change's first
 * code, or an empty string when it has none.
 */
#include "ui/claKrokUpravy.h"

claKrokUpravy::claKrokUpravy(std::shared_ptr<claUpravyDatabazy> upravy, std::shared_ptr<const claKrokZmeny> krok,
                             PoUprave poUprave)
    : QUndoCommand(krok->text), m_upravy(std::move(upravy)), m_krok(std::move(krok)),
      m_poUprave(std::move(poUprave))
{
}

void claKrokUpravy::undo()
{
    QString chyba;
    m_upravy->Spat(*m_krok, &chyba);
    if (m_poUprave)
        m_poUprave(m_krok->zmena.Kody().value(0), chyba);
}

void claKrokUpravy::redo()
{
    // The action ran already when the step was pushed.
    if (m_prvy) {
        m_prvy = false;
        return;
    }
    QString chyba;
    m_upravy->Znova(*m_krok, &chyba);
    if (m_poUprave)
        m_poUprave(m_krok->zmena.Kody().value(0), chyba);
}
