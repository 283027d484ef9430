/*
 * Holds the process-wide state that every report object shares: the orientation and page-number
 * flags, the live-object and lock counts, a printer created on first use and freed when the
 * application object goes, the single preview window, and an hourglass flag that keeps override
 * and restore calls paired.
 */
#include "modKomponent.h"

#include "frmReport.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPrinter>

namespace modKomponent {

bool Landscape = false;
bool PageNumEnabled = false;
int LiveObjects = 0;
int ServerLocks = 0;

namespace {
QPrinter *g_printer = nullptr;
// QPointer becomes null if the window is destroyed, so PreviewWindow then creates a new one.
QPointer<frmReport> g_window;
bool g_showHourglass = false;

void destroyPrinter()
{
    delete g_printer;
    g_printer = nullptr;
}
} // namespace

QPrinter &Printer()
{
    if (!g_printer) {
        // High resolution, so the printer works at its device resolution; setFullPage(false) makes
        // the page's origin the printable area's corner.
        g_printer = new QPrinter(QPrinter::HighResolution);
        g_printer->setFullPage(false);
        // Freed with the application object, while Qt is still alive.
        qAddPostRoutine(destroyPrinter);
    }
    return *g_printer;
}

frmReport *PreviewWindow()
{
    if (!g_window)
        g_window = new frmReport();
    return g_window;
}

bool HasPreviewWindow()
{
    return !g_window.isNull();
}

void UnloadPreviewWindow()
{
    if (g_window) {
        frmReport *w = g_window;
        // The pointer is cleared before unload and delete, so HasPreviewWindow reports false from
        // here on.
        g_window = nullptr;
        w->unload();
        delete w;
    }
}

void SavePointerAndShowHourglass()
{
    // Without a GUI application no cursor is set and the flag stays false.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // The flag lets repeated calls push only one override cursor, so one RestoreSavedPointer
    // balances them.
    if (!g_showHourglass) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        g_showHourglass = true;
    }
}

void RestoreSavedPointer()
{
    if (g_showHourglass) {
        g_showHourglass = false;
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace modKomponent

