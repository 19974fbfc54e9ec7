/* SPDX-License-Identifier: MIT */
/*
 * The floor of a window on X11: bare Xlib, in C, opens one window of the
 * panel's size, maps it, waits until it is exposed, fills it with one frame
 * of pixels, waits for the server to have it (XSync) and exits. With "idle"
 * after the size it then sleeps on the connection instead, as an idle
 * program does, until it is killed.
 * Usage: ui_xlib_floor [WIDTHxHEIGHT [idle]]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>


int
main(int argc, char** argv)
{
	int width = 172;
	int height = 179;
	if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
		return 2;
	int idle = argc > 2 && strcmp(argv[2], "idle") == 0;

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

	/* One frame in the panel's grey, in the server's 32-bit pixel layout. */
	unsigned int* pixels = malloc((size_t)width * height * 4);
	if (pixels == NULL)
		return 1;
	for (size_t i = 0; i < (size_t)width * height; i++)
		pixels[i] = 0xd8d8d8;
	XImage* image = XCreateImage(display, DefaultVisual(display, screen),
		DefaultDepth(display, screen), ZPixmap, 0, (char*)pixels, width,
		height, 32, width * 4);
	XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0,
		width, height);
	XSync(display, False);
	XDestroyImage(image);
	while (idle)
		XNextEvent(display, &event);
	return 0;
}
