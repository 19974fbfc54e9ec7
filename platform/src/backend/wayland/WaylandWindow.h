// SPDX-License-Identifier: MIT
/*
 * One of the kit's windows as an xdg-shell toplevel: its surface, its
 * buffers, and the frame around it.
 *
 * The surface and its roles exist while the window is shown; hiding it
 * destroys them, and showing it again makes them anew, as the compositor
 * then maps a new window. Its size is the kit's and no other (the minimum
 * is the maximum, so the compositor offers no resizing and no maximize);
 * its place is the compositor's, which a client can neither choose nor
 * learn.
 *
 * Decorations: where the compositor draws them (zxdg_decoration_manager_v1
 * in server-side mode) the buffer holds the kit's pixels alone. Otherwise
 * the kit draws the platform's own around them (DisplayClient's
 * decoration), the content staying where the kit has it and the tab above
 * the border, outside it; the window geometry is the whole of it.
 *
 * Pixels go out once per frame: a new frame waits for the compositor's
 * frame callback for the one before, and for a free buffer; meanwhile the
 * damage adds up, and the window asks for its pixels again when it can
 * show them (Owner::Redraw()).
 *
 * The display's thread only.
 */
#ifndef WAYLAND_WINDOW_H
#define WAYLAND_WINDOW_H


#include <string>
#include <vector>

#include <DisplayBackend.h>

#include "PixelStaging.h"
#include "WaylandBufferPool.h"
#include "WaylandFrame.h"


struct wl_array;
struct wl_callback;
struct wl_seat;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_activation_token_v1;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;


namespace BPrivate {


class WaylandConnection;


class WaylandWindow {
public:
	// What a window needs of its display.
	class Owner {
	public:
		virtual	DisplayClient&	Client() = 0;
		// Shows the window's pixels again through Draw(): all of them, or
		// what changed since the last.
		virtual	void			Redraw(host_window_id window, bool all) = 0;
		// A frame of the window is on screen.
		virtual	void			FramePresented() = 0;
		virtual	void			Dispatch(const DisplayEvent& event) = 0;
		// For activation tokens asked for the window: the seat and the
		// serial of the user's last press (0 for none).
		virtual	wl_seat*		InputSeat() = 0;
		virtual	uint32			LastInputSerial() = 0;

	protected:
								~Owner() = default;
	};

	// Of the content, in device pixels; x and y are the corner the kit
	// has for it.
	struct Request {
		int32			x = 0;
		int32			y = 0;
		int32			width = 1;
		int32			height = 1;
		std::string		title;
		uint32			flags = 0;		// B_NOT_CLOSABLE ...
	};

								WaylandWindow(WaylandConnection& connection,
									Owner& owner, host_window_id id,
									const Request& request, int32 scale,
									const std::string& appID);
								~WaylandWindow();

			host_window_id		ID() const { return fID; }
			wl_surface*			Surface() const { return fSurface; }
			bool				IsShown() const { return fSurface != NULL; }
	// Whether a frame of it went to the compositor since it was shown.
			bool				IsMapped() const { return fMapped; }
			bool				IsActive() const { return fActive; }

			void				Show(bool visible);
	// The kit's corner for the content; the compositor does not hear of it.
			void				Move(int32 x, int32 y);
			void				Resize(int32 width, int32 height);
			void				SetTitle(const std::string& title);
	// Shows pixels now, or as soon as the compositor lets it.
			void				Draw(const StagedPixels& pixels);

	// Asks the compositor to activate the window with the token of a
	// start the user asked for, or, without one, with one asked for now
	// (which the compositor may grant only to mark the window as wanting
	// attention). A window not yet on screen is activated once it is.
			void				Activate(const std::string& token);

	// For the seat: positions are the surface's, in device pixels.
			window_part			PartAt(int32 x, int32 y) const;
	// The screen point the kit has for a position in the surface.
			BPoint				ScreenPoint(int32 x, int32 y) const;
	// Lets the compositor move the window, from a press with serial.
			void				BeginMove(wl_seat* seat, uint32 serial);
			void				SetClosePressed(bool pressed);

private:
								WaylandWindow(const WaylandWindow&) = delete;
			WaylandWindow&		operator=(const WaylandWindow&) = delete;

			void				_Create();
			void				_Destroy();
			// The shape for the decoration the compositor asked for, and
			// what follows from it: the decoration's pixels to be drawn
			// anew, and the limits and geometry the compositor is told.
			void				_Shape();
			void				_LayOut();
			void				_TellSize();
			// The kit draws it into target, a buffer of the window's
			// shape, and the window keeps it from there.
			void				_DrawDecoration(uint32* target);
			void				_Commit(const StagedPixels& pixels);
			void				_RequestToken();

	static	void				_Configure(void* data, xdg_surface* surface,
									uint32_t serial);
	static	void				_ToplevelConfigure(void* data,
									xdg_toplevel* toplevel, int32_t width,
									int32_t height, wl_array* states);
	static	void				_ToplevelClose(void* data,
									xdg_toplevel* toplevel);
	static	void				_ToplevelBounds(void* data,
									xdg_toplevel* toplevel, int32_t width,
									int32_t height);
	static	void				_ToplevelCapabilities(void* data,
									xdg_toplevel* toplevel,
									wl_array* capabilities);
	static	void				_DecorationConfigure(void* data,
									zxdg_toplevel_decoration_v1* decoration,
									uint32_t mode);
	static	void				_PreferredScale(void* data,
									wp_fractional_scale_v1* scale,
									uint32_t scale120);
	static	void				_FrameDone(void* data, wl_callback* callback,
									uint32_t time);
	static	void				_BufferReleased(void* cookie);
	static	void				_TokenDone(void* data,
									xdg_activation_token_v1* token,
									const char* name);

			WaylandConnection&	fConnection;
			Owner&				fOwner;
			host_window_id		fID;
			Request				fRequest;
			int32				fScale;
			std::string			fAppID;
			// Through a viewport, rather than a buffer scale.
			bool				fUsesViewport;

			// While shown.
			wl_surface*			fSurface;
			xdg_surface*		fXdgSurface;
			xdg_toplevel*		fToplevel;
			zxdg_toplevel_decoration_v1* fDecoration;
			wp_viewport*		fViewport;
			wp_fractional_scale_v1* fFractionalScale;
			wl_callback*		fFrameCallback;
			xdg_activation_token_v1* fTokenRequest;
			WaylandBufferPool		fBuffers;

			// What the last configure said, and what the next one applies.
			bool				fConfigured;
			bool				fServerSide;
			bool				fPendingServerSide;
			bool				fActive;
			bool				fPendingActive;
			bool				fClosePressed;

			FrameShape			fShape;
			// The logical size and limits last told to the compositor.
			int32				fToldWidth;
			int32				fToldHeight;
			// As frame_areas() has them.
			std::vector<uint32>	fDecorationPixels;
			bool				fDecorationDrawn;

			// Whether pixels wait to be shown, all of them or what
			// changed (fDamage, in the buffer).
			bool				fWaiting;
			bool				fWaitingAll;
			PixelRect			fDamage;
			// Whether a frame was ever on screen, and the token to
			// activate the window with once one is.
			bool				fMapped;
			std::string			fActivationToken;
			bool				fActivationWanted;
};


}	// namespace BPrivate


#endif	// WAYLAND_WINDOW_H
