// SPDX-License-Identifier: MIT
/*
 * The desktop entry an application's signature names, which its menu
 * entry and a Wayland window's app_id go by.
 */
#include <string>

#include <gtest/gtest.h>

#include <DesktopEntry.h>


TEST(DesktopEntryTest, NameFromTheSignaturesVendorAndName)
{
	struct Case {
		const char*	signature;
		const char*	name;
	} cases[] = {
		{"application/x-vnd.Vorlix-TavrelSettings", "com.vorlix.TavrelSettings"},
		{"application/x-vnd.Be.CodyCam", "com.be.CodyCam"},
		{"Application/X-Vnd.Vorlix-TavrelSettings", "com.vorlix.TavrelSettings"},
		// What a desktop entry's name may not hold.
		{"application/x-vnd.Vorlix-Tavrel Settings", "com.vorlix.Tavrel_Settings"},
		{"application/x-vnd.Vorlix-Tavrel.Settings", "com.vorlix.Tavrel_Settings"},
		{"application/x-vnd.3D-Viewer", "com._3d.Viewer"},
		{"application/x-vnd.Vorlix-\xc3\xa9t\xc3\xa9", "com.vorlix.__t__"},
		// No vendor and name: the fallback.
		{"application/x-vnd.Vorlix", "fallback"},
		{"application/x-vnd.-Name", "fallback"},
		{"application/x-vnd.Vorlix-", "fallback"},
		{"application/octet-stream", "fallback"},
		{"", "fallback"},
		{NULL, "fallback"},
	};
	for (const Case& test : cases) {
		EXPECT_EQ(BPrivate::desktop_entry_name(test.signature, "fallback"),
			test.name) << (test.signature != NULL ? test.signature : "(null)");
	}
}
