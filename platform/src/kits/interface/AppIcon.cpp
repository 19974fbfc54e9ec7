// SPDX-License-Identifier: MIT
/*
 * The icon comes from the executable's BAppFileInfo, which the kits read
 * once for the process, and is converted once: every window of an
 * application shows the same one, and the executable does not change
 * under a running process.
 */
#include <AppIcon.h>

#include <GraphicsDefs.h>

#include <AppFile.h>
#include <SystemPalette.h>


namespace BPrivate {


namespace {


bool
load_icon(const AppFile& file, icon_size which, AppIcon& icon)
{
	const uint8* bits = file.IconBits(which);
	if (bits == NULL)
		return false;
	size_t length = (size_t)which * which;
	icon.size = which;
	icon.pixels.resize(length);
	cmap8_to_argb(bits, length, icon.pixels.data());
	return true;
}


status_t
read_icon(const AppFile& file, AppIcon& icon)
{
	icon = AppIcon();
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	if (load_icon(file, B_LARGE_ICON, icon) || load_icon(file, B_MINI_ICON, icon))
		return B_OK;
	icon = AppIcon();
	return B_NAME_NOT_FOUND;
}


}	// namespace


void
cmap8_to_argb(const uint8* bits, size_t length, uint32* pixels)
{
	if (bits == NULL || pixels == NULL)
		return;
	const rgb_color* colors = system_palette();
	for (size_t i = 0; i < length; i++) {
		if (bits[i] == B_TRANSPARENT_MAGIC_CMAP8) {
			pixels[i] = 0;
			continue;
		}
		const rgb_color& color = colors[bits[i]];
		pixels[i] = 0xff000000u | (uint32)color.red << 16
			| (uint32)color.green << 8 | color.blue;
	}
}


status_t
read_app_icon(const char* path, AppIcon& icon)
{
	AppFile file(path);
	return read_icon(file, icon);
}


const AppIcon&
running_app_icon()
{
	static const AppIcon sIcon = [] {
		AppIcon icon;
		read_icon(AppFile::Running(), icon);
		return icon;
	}();
	return sIcon;
}


void
apply_app_icon(DisplayBackend& backend, host_window_id window)
{
	const AppIcon& icon = running_app_icon();
	if (icon.size > 0)
		backend.SetWindowIcon(window, icon.pixels.data(), icon.size);
}


}	// namespace BPrivate
