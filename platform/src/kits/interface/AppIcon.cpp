// SPDX-License-Identifier: MIT
/*
 * The icon is read from the file once and kept for the life of the
 * process: every window of an application shows the same one, and the
 * executable does not change under a running process.
 */
#include <AppIcon.h>

#include <GraphicsDefs.h>
#include <Resources.h>
#include <SystemPalette.h>
#include <TypeConstants.h>


namespace BPrivate {


namespace {


const type_code kLargeIconType = 'ICON';
const type_code kMiniIconType = 'MICN';
const int32 kLargeIconSize = 32;
const int32 kMiniIconSize = 16;


bool
load_icon(BResources& resources, type_code type, const char* name, int32 size,
	AppIcon& icon)
{
	size_t length = 0;
	const void* bits = resources.LoadResource(type, name, &length);
	if (bits == NULL || length != (size_t)size * size)
		return false;
	icon.size = size;
	icon.pixels.resize(length);
	cmap8_to_argb((const uint8*)bits, length, icon.pixels.data());
	return true;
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
	icon = AppIcon();
	BResources resources(path);
	status_t status = resources.InitCheck();
	if (status != B_OK)
		return status;
	if (load_icon(resources, kLargeIconType, "BEOS:L:STD_ICON", kLargeIconSize,
			icon)
		|| load_icon(resources, kMiniIconType, "BEOS:M:STD_ICON",
			kMiniIconSize, icon)) {
		return B_OK;
	}
	icon = AppIcon();
	return B_NAME_NOT_FOUND;
}


const AppIcon&
running_app_icon()
{
	static const AppIcon sIcon = [] {
		AppIcon icon;
		read_app_icon("/proc/self/exe", icon);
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
