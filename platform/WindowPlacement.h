#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Keeps windows where they can be reached: a size and place remembered on a
// larger screen, at another scale, or on a monitor that is gone must not put
// a window, or its title bar, outside the screens there are.
namespace WindowPlacement {

// The client rectangle of a window with this frame, shrunk and moved as
// little as needed for the frame to lie within the available area. A
// rectangle whose frame touches no part of the area comes to its centre.
QRect fitInto(const QRect &client, const QMargins &frame, const QRect &available);

// The available area (the screen without its panels) of the screen that
// holds the largest part of the rectangle, else of the primary screen;
// empty when there is no screen.
QRect availableAreaFor(const QRect &rect);

// The window's frame as the window system draws it; before the window has
// been framed, an allowance for a title bar and borders.
QMargins frameOf(const QWidget *window);

// Shrinks and moves a window that is not maximised onto the screen that
// holds most of it.
void fitOnScreen(QWidget *window);

} // namespace WindowPlacement
