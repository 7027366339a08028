// A window as wide as its title needs: a window manager shortens a title
// that its title bar cannot hold ("Optio… uage").
#pragma once

class QWidget;

namespace ravo {

// What a title bar takes besides the title: the window's icon and three
// buttons, each about as wide as the bar is high.
int TitleBarReserve();
// Widens a window (not beyond its screen) until its title fits its title
// bar; nothing for a window without a frame or a title.
void FitTitle(QWidget *window);

} // namespace ravo
