// SPDX-License-Identifier: MIT
/*
 * The floor of a desktop window: bare Xlib opens one window, waits until
 * it is exposed, puts one frame of pixels into it and exits.
 * Usage: ui_xlib_floor [WIDTHxHEIGHT]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>


int
main(int argc, char** argv)
{
	int width = 172;
	int height = 179;
	if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
		return 2;

	Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return 1;
	int screen = DefaultScreen(display);
	Window window = XCreateSimpleWindow(display, RootWindow(display, screen),
		100, 100, width, height, 0, BlackPixel(display, screen),
		WhitePixel(display, screen));
	XStoreName(display, window, "Xlib floor");
	XSelectInput(display, window, ExposureMask);
	XMapWindow(display, window);

	XEvent event;
	do {
		XNextEvent(display, &event);
	} while (event.type != Expose);

	// One frame in the panel's grey, in the server's 32-bit pixel layout.
	std::vector<unsigned int> pixels((size_t)width * height, 0xd8d8d8);
	XImage* image = XCreateImage(display, DefaultVisual(display, screen),
		DefaultDepth(display, screen), ZPixmap, 0, (char*)pixels.data(), width,
		height, 32, width * 4);
	XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0,
		width, height);
	XSync(display, False);
	image->data = NULL;
	XDestroyImage(image);
	return 0;
}
