#pragma once

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

// Keeps windows where they can be reached: a size and place remembered on a
// larger screen, at another scale, or on a monitor that is gone must not put
// a window, or its title bar, outside the screens there are. Header only,
// for the windows of the program and of the report component.

namespace WindowPlacement {

// The client rectangle of a window with this frame, shrunk and moved as
// little as needed for the frame to lie within the available area. A
// rectangle whose frame touches no part of the area comes to its centre.
inline QRect fitInto(const QRect &client, const QMargins &frame, const QRect &available)
{
    const QRect area = available.marginsRemoved(frame);
    if (!area.isValid())
        return client;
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

// The available area (the screen without its panels) of the screen that
// holds the largest part of the rectangle, else of the primary screen;
// empty when there is no screen.
inline QRect availableAreaFor(const QRect &rect)
{
    const QScreen *best = nullptr;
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
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

// The window's frame as the window system draws it; before the window has
// been framed, an allowance for a title bar and borders.
inline QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (frame != client)
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    // Not framed yet: as much as a title bar and thin borders take.
    const int border = 4;
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border, border,
                    border);
}

// Shrinks and moves a window that is not maximised onto the screen that
// holds most of it.
inline void fitOnScreen(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QMargins frame = frameOf(window);
    const QRect client = window->geometry();
    const QRect area = availableAreaFor(client.marginsAdded(frame));
    if (area.isEmpty())
        return;
    const QRect fitted = fitInto(client, frame, area);
    if (fitted != client)
        window->setGeometry(fitted);
}

} // namespace WindowPlacement
