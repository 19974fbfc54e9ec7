// SPDX-License-Identifier: MIT
/*
 * The acceleration slider's integer value for a stored factor.
 */
#include "SliderValue.h"

#include <stdint.h>


int32
SliderValueFor(float factor)
{
	// -2^31 and 2^31 are both exact floats; every float strictly between
	// them truncates into range. Written so that a NaN fails the test.
	if (!(factor > -2147483648.0f && factor < 2147483648.0f))
		return INT32_MIN;
	return (int32)factor;
}
