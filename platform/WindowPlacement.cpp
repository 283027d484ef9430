/*
 * Keeps a window's frame inside the available area of the screen that holds most of it.
 * fitOnScreen measures the frame with frameOf and picks the area with availableAreaFor, using the
 * framed rectangle. fitInto then shrinks and shifts the client rectangle, and the window is
 * changed only when the result differs.
 */
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace WindowPlacement {

QRect fitInto(const QRect &client, const QMargins &frame, const QRect &available)
{
    // The frame comes off the area first, so the result is a client rectangle whose frame fits. If
    // the area cannot even hold the frame, the window is left as it is.
    const QRect area = available.marginsRemoved(frame);
    if (!area.isValid())
        return client;
    // Example: available 0,0 1920x1040 and frame 4/30/4/4 give an area from (4,30) to (1915,1035).
    // A 2000x900 client at (100,100) is cut to 1912x900, its right edge 2011 is pulled to 1915,
    // and it ends at (4,100).
    QRect r(client.topLeft(), client.size().boundedTo(area.size()));
    if (!available.intersects(client.marginsAdded(frame)))
        r.moveCenter(area.center());
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect availableAreaFor(const QRect &rect)
{
    const QScreen *best = nullptr;
    // The area is kept as qint64, so the width times the height of a large overlap cannot overflow
    // an int.
    qint64 bestArea = 0;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *s : screens) {
        const QRect common = s->geometry().intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    // No screen overlaps the rectangle, as when its monitor is gone.
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // Each margin is the difference between the frame and client edges on that side.
    if (frame != client)
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    // Not framed yet: as much as a title bar and thin borders take.
    const int border = 4;
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border, border,
                    border);
}

void fitOnScreen(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QMargins frame = frameOf(window);
    const QRect client = window->geometry();
    const QRect area = availableAreaFor(client.marginsAdded(frame));
    // There is no screen at all.
    if (area.isEmpty())
        return;
    const QRect fitted = fitInto(client, frame, area);
    if (fitted != client)
        window->setGeometry(fitted);
}

} // namespace WindowPlacement
