// SPDX-License-Identifier: MIT
/*
 * Basic types of the platform: sized integers, status codes, the four-
 * character type codes and a few helpers every kit uses.
 */
#ifndef _SUPPORT_DEFS_H
#define _SUPPORT_DEFS_H


#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <Errors.h>


typedef int8_t				int8;
typedef uint8_t				uint8;
typedef int16_t				int16;
typedef uint16_t			uint16;
typedef int32_t				int32;
typedef uint32_t			uint32;
typedef int64_t				int64;
typedef uint64_t			uint64;

typedef volatile int8		vint8;
typedef volatile uint8		vuint8;
typedef volatile int16		vint16;
typedef volatile uint16		vuint16;
typedef volatile int32		vint32;
typedef volatile uint32		vuint32;
typedef volatile int64		vint64;
typedef volatile uint64		vuint64;

typedef unsigned char		uchar;
typedef unsigned short		unichar;

typedef int32				status_t;
typedef int64				bigtime_t;
typedef uint32				type_code;
typedef uint32				perform_code;


#ifndef NULL
#	define NULL 0
#endif

#ifndef FALSE
#	define FALSE 0
#endif
#ifndef TRUE
#	define TRUE 1
#endif

#define min_c(a, b)			((a) > (b) ? (b) : (a))
#define max_c(a, b)			((a) > (b) ? (a) : (b))


// Byte order of the host. The panel's file format is little-endian, and so
// is every x86 BeOS machine; these let code say what it means.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#	define B_HOST_IS_LENDIAN 1
#	define B_HOST_IS_BENDIAN 0
#else
#	define B_HOST_IS_LENDIAN 0
#	define B_HOST_IS_BENDIAN 1
#endif


#endif	// _SUPPORT_DEFS_H
