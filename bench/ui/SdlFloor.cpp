// SPDX-License-Identifier: MIT
/*
 * The floor of an SDL2 window drawn in software: one window, its surface
 * filled and presented once, with the framebuffer acceleration hint off
 * so that no GL library loads. Exits right after the frame, as the panel
 * does under LIBBE_EXIT_AFTER_PRESENT=1.
 * Usage: ui_sdl_floor [WIDTHxHEIGHT]
 */
#include <stdio.h>
#include <unistd.h>

#include <SDL.h>


int
main(int argc, char** argv)
{
	int width = 172;
	int height = 179;
	if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
		return 2;

	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
		return 1;
	SDL_Window* window = SDL_CreateWindow("SDL floor", 100, 100, width, height,
		0);
	if (window == NULL)
		return 1;
	SDL_Surface* surface = SDL_GetWindowSurface(window);
	if (surface == NULL)
		return 1;
	SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0xd8, 0xd8, 0xd8));
	SDL_UpdateWindowSurface(window);
	_exit(0);
}
