// SPDX-License-Identifier: MIT
/*
 * The name of an application's desktop entry, which desktops find its
 * name and icon by (its .desktop file's name, a Wayland window's app_id):
 * the reverse domain of the signature's vendor and the application's
 * name, so application/x-vnd.Vorlix-TavrelSettings is
 * com.vorlix.TavrelSettings.
 */
#ifndef _DESKTOP_ENTRY_H
#define _DESKTOP_ENTRY_H


#include <string>


namespace BPrivate {


// From a signature application/x-vnd.VENDOR-NAME (or VENDOR.NAME): the
// vendor in lower case, each character a desktop entry's name may not
// hold as '_'. fallback (the executable's name, say) for any other
// signature, or none.
std::string		desktop_entry_name(const char* signature,
					const std::string& fallback);


}	// namespace BPrivate


#endif	// _DESKTOP_ENTRY_H
