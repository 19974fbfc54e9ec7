// SPDX-License-Identifier: MIT
/*
 * Uses what only the kits' private headers offer. The public headers check
 * must fail to compile this, or it would not notice the panel doing so.
 */


#include <FontEngine.h>


int
probe()
{
	return BPrivate::FontEngine::kPlainFace;
}
