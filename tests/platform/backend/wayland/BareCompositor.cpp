// SPDX-License-Identifier: MIT
/*
 * Compositors that a Wayland client cannot show windows on, for the tests
 * of what the panel says then:
 *
 *   wayland_bare_compositor SOCKET          offers wl_compositor and wl_shm,
 *                                           and no xdg-shell
 *   wayland_bare_compositor SOCKET silent   takes connections and never
 *                                           answers, as one that hangs
 *
 * The socket is made in XDG_RUNTIME_DIR. It prints "ready" once clients
 * can connect, and runs until it is killed.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include <wayland-server.h>


namespace {


void
BindCompositor(wl_client* client, void* /*data*/, uint32_t version,
	uint32_t id)
{
	// Nobody gets as far as asking it anything.
	wl_resource_create(client, &wl_compositor_interface, (int)version, id);
}


int
Silent(const char* name)
{
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime == NULL)
		return 1;
	std::string path = std::string(runtime) + "/" + name;
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	if (path.size() >= sizeof(address.sun_path))
		return 1;
	strcpy(address.sun_path, path.c_str());
	int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (listener < 0 || bind(listener, (struct sockaddr*)&address,
			sizeof(address)) != 0 || listen(listener, 16) != 0) {
		return 1;
	}
	printf("ready\n");
	fflush(stdout);
	// Connections wait in the queue, unanswered.
	while (true)
		pause();
}


}	// namespace


int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	if (argc > 2 && strcmp(argv[2], "silent") == 0)
		return Silent(argv[1]);

	wl_display* display = wl_display_create();
	if (display == NULL || wl_display_add_socket(display, argv[1]) != 0)
		return 1;
	if (wl_global_create(display, &wl_compositor_interface, 4, NULL,
			BindCompositor) == NULL || wl_display_init_shm(display) != 0) {
		return 1;
	}
	printf("ready\n");
	fflush(stdout);
	wl_display_run(display);
	return 0;
}
