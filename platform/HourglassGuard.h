#pragma once

#include <QCursor>
#include <QGuiApplication>

// Shows the wait cursor for its lifetime; restored on every path. Header
// only, for the windows of the program and of the report component; below
// the GUI, UiDialogs::Busy asks the front end for the same.
class HourglassGuard
{
public:
    HourglassGuard()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~HourglassGuard()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    HourglassGuard(const HourglassGuard &) = delete;
    HourglassGuard &operator=(const HourglassGuard &) = delete;
};
