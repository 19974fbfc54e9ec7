// SPDX-License-Identifier: MIT
/*
 * The accessibility module's entry, the one symbol it shows the program
 * loading it.
 */
#include <AccessibilityModule.h>

#include "AtkBridge.h"


namespace {


std::unique_ptr<BPrivate::AccessibilityBridge>
CreateBridge(BPrivate::AccessibilityHost& host)
{
	return std::make_unique<BPrivate::AtkBridge>(host);
}


}	// namespace


extern "C" BPrivate::accessibility_bridge_factory
libbe_accessibility_module_factory()
{
	return &CreateBridge;
}
