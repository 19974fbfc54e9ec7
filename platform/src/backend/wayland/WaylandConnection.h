// SPDX-License-Identifier: MIT
/*
 * The connection to the compositor WAYLAND_DISPLAY names, and the globals
 * a window of ours is made from: the compositor, shared memory and
 * xdg-shell, which it cannot do without, and what it uses where offered
 * (server-side decorations, activation, viewports, fractional scales). The
 * outputs tell the scale and the screen; the seat, which may come and go,
 * is handed on to whoever listens (WaylandSeat).
 *
 * A compositor without a seat is taken: it can show windows (a kiosk, a
 * screen that nobody types on yet), and a seat it announces later is
 * bound then.
 *
 * The display's thread only, once connected.
 */
#ifndef WAYLAND_CONNECTION_H
#define WAYLAND_CONNECTION_H


#include <functional>
#include <string>
#include <vector>

#include <SupportDefs.h>


struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_activation_v1;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;


namespace BPrivate {


// What a compositor says of an output, as far as the display needs it.
struct WaylandOutput {
	uint32				name = 0;			// the global's
	wl_output*			output = NULL;
	int32				scale = 1;
	// The current mode in the output's pixels, before its transform.
	int32				width = 0;
	int32				height = 0;
	int32				transform = 0;		// WL_OUTPUT_TRANSFORM_...
};


class WaylandConnection {
public:
	// The seat the compositor offers, NULL once it took it away.
	typedef std::function<void(wl_seat* seat)> SeatHandler;
	typedef std::function<void()> OutputsHandler;

								WaylandConnection();
								~WaylandConnection();

	// Connects and learns the globals, waiting at most a second for the
	// compositor's answers. B_OK; B_ENTRY_NOT_FOUND when nothing answers
	// (no socket, nobody behind it, or no answer in time); B_UNSUPPORTED
	// when it lacks wl_compositor, wl_shm or xdg_wm_base.
			status_t			Connect();
	// Lets go of every global and closes the connection.
			void				Disconnect();

			wl_display*			Display() const { return fDisplay; }
			wl_compositor*		Compositor() const { return fCompositor; }
			uint32				CompositorVersion() const
									{ return fCompositorVersion; }
			wl_shm*				Shm() const { return fShm; }
			xdg_wm_base*		Shell() const { return fShell; }
	// NULL where the compositor does not offer them.
			zxdg_decoration_manager_v1* DecorationManager() const
									{ return fDecorationManager; }
			xdg_activation_v1*	Activation() const { return fActivation; }
			wp_viewporter*		Viewporter() const { return fViewporter; }
			wp_fractional_scale_manager_v1* FractionalScale() const
									{ return fFractionalScale; }
			wl_seat*			Seat() const { return fSeat; }

			const std::vector<WaylandOutput>& Outputs() const
									{ return fOutputs; }

	// Called as the seat comes and goes, and as outputs change, from inside
	// the connection's event handling. The seat is bound only once there
	// is somebody to hear what it says (its capabilities come at once),
	// so setting the handler may call it.
			void				SetSeatHandler(SeatHandler handler);
			void				SetOutputsHandler(OutputsHandler handler)
									{ fOutputsHandler = std::move(handler); }

	// The line to print once the connection broke: the compositor went
	// away, or ended the connection over an error of ours.
			std::string			LostLine() const;

private:
								WaylandConnection(
									const WaylandConnection&) = delete;
			WaylandConnection&	operator=(const WaylandConnection&) = delete;

	static	void				_AddGlobal(void* data, wl_registry* registry,
									uint32_t name, const char* interface,
									uint32_t version);
	static	void				_RemoveGlobal(void* data,
									wl_registry* registry, uint32_t name);
			void				_AddOutput(uint32 name, uint32 version);
			void				_BindSeat();
	static	void				_OutputMode(void* data, wl_output* output,
									uint32_t flags, int32_t width,
									int32_t height, int32_t refresh);
	static	void				_OutputGeometry(void* data,
									wl_output* output, int32_t x, int32_t y,
									int32_t physicalWidth,
									int32_t physicalHeight, int32_t subpixel,
									const char* make, const char* model,
									int32_t transform);
	static	void				_OutputScale(void* data, wl_output* output,
									int32_t factor);
	static	void				_OutputDone(void* data, wl_output* output);
			WaylandOutput*		_FindOutput(wl_output* output);

			wl_display*			fDisplay;
			wl_registry*		fRegistry;
			wl_compositor*		fCompositor;
			uint32				fCompositorVersion;
			wl_shm*				fShm;
			xdg_wm_base*		fShell;
			zxdg_decoration_manager_v1* fDecorationManager;
			xdg_activation_v1*	fActivation;
			wp_viewporter*		fViewporter;
			wp_fractional_scale_manager_v1* fFractionalScale;
			wl_seat*			fSeat;
			// The seat's global, 0 for none.
			uint32				fSeatName;
			uint32				fSeatVersion;
			std::vector<WaylandOutput> fOutputs;
			SeatHandler			fSeatHandler;
			OutputsHandler		fOutputsHandler;
};


// Whether a global of the interface at the offered version can be used,
// and the version to bind it at: the highest both sides know, or 0 for
// one too old (or no interface of the display's at all).
uint32		wayland_bind_version(const char* interface, uint32 offered);


}	// namespace BPrivate


#endif	// WAYLAND_CONNECTION_H
