// SPDX-License-Identifier: MIT
/*
 * The acceleration slider's integer value for a stored factor.
 */
#ifndef SLIDER_VALUE_H
#define SLIDER_VALUE_H


#include <SupportDefs.h>


// Truncation toward zero, as a 32-bit integer conversion on the panel's x86
// host does it; anything that does not fit, a NaN included, gives INT32_MIN.
// Not limited to the slider's range: that is the slider's business.
int32 SliderValueFor(float factor);


#endif	// SLIDER_VALUE_H
