// SPDX-License-Identifier: MIT
/*
 * The values of the public headers' constants against the platform's
 * documented ones. Programs written for the platform compare messages'
 * codes with these and store them in files and resources, so every value
 * has to be the platform's own. docs/platform-api.md names the sources.
 */


#include <limits.h>

#include <string>

#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Box.h>
#include <Control.h>
#include <Errors.h>
#include <FindDirectory.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Looper.h>
#include <OS.h>
#include <Slider.h>
#include <StorageDefs.h>
#include <TypeConstants.h>
#include <View.h>
#include <Window.h>


namespace {


// A four-character code as the platform defines it: the first character in
// the most significant byte. Spelled out here rather than left to the
// compiler's reading of 'abcd', so that the table does not share the
// headers' notation.
constexpr int64
code(const char (&text)[5])
{
	// The parameter type takes exactly four characters and the terminating NUL, so a literal of
	// any other length does not compile; the NUL at text[4] is never read. Each character goes
	// through uint8 first, or one above 0x7f would sign-extend where char is signed and fill the
	// higher bytes with ones. Widening to int64 before the shift keeps a large first character out
	// of an int's sign bit, so the result is never negative. "_ABR" has the bytes 0x5f, 0x41, 0x42
	// and 0x52 and gives 0x5f414252.
	return ((int64)(uint8)text[0] << 24) | ((int64)(uint8)text[1] << 16)
		| ((int64)(uint8)text[2] << 8) | (int64)(uint8)text[3];
}


// One row of the table. Both values are int64 because the constants fit no single 32-bit type: the
// status codes start at INT_MIN, B_ALL_WORKSPACES is 0xffffffff and B_INFINITE_TIMEOUT is
// INT64_MAX. In int64 each keeps its sign and size, and two values that merely share their low 32
// bits do not pass as equal. The rows are filled by position through C(), so the order of the
// fields has to match that macro.
struct Constant {
	// The constant's name as the row spells it, a string literal made by the macro and so valid
	// for the whole run. It is what tells failed rows apart, since many rows share a value.
	const char*	name;
	// What the header gives, widened to int64 by the macro's cast. Widening keeps the sign, so the
	// signedness of the header's constant matters too: B_FULL_UPDATE_ON_RESIZE as an unsigned
	// 0x80000000 becomes 2147483648 and matches its row, while the same bits in a signed 32-bit
	// type would become -2147483648 and fail.
	int64		ours;
	// The expected value, written out in the table and never taken from the constant under test,
	// or the comparison would prove nothing. It has no cast: the braces of the row refuse a
	// constant that does not fit int64, so an oversized entry stops the build instead of wrapping.
	int64		documented;
	// One of the labels below. It only goes into the failure message and takes no part in the
	// comparison.
	const char*	source;
};


// #name turns the argument into text before any macro expansion, so a constant that is itself a
// macro still shows its own name, while (name) beside it yields the value. Passing a row through a
// second macro would lose that, as the name would already be expanded. The explicit cast lets
// enumerators and unsigned constants alike into the int64 field. The macro is defined after the
// includes, so that its one-letter name cannot replace anything in the headers.
#define C(name, documented, source) { #name, (int64)(name), documented, source }


// Sources, see docs/platform-api.md.
const char* const kAppDefs = "message codes (AppDefs.h)";
// A code may appear both here and among the message codes: B_MIME_TYPE and B_MIME_DATA are both
// "MIME". That is no conflict, as rows are never compared with each other.
const char* const kTypes = "type codes (TypeConstants.h)";
// Apart from B_OK, B_NO_ERROR and B_ERROR, the rows with this label are written as a base plus an
// offset, using the four bases defined below.
const char* const kErrors = "status codes (Errors.h)";
// B_TIMEOUT and B_RELATIVE_TIMEOUT are two names for the same bit, 0x08, and have a row each so
// that neither can drift from the other.
const char* const kKernel = "kernel kit (OS.h)";
// Covers two headers, so a failure with this label may lie in either: the B_..._DIRECTORY numbers
// such as 3006 belong to directory lookup, the lengths, open modes and node kinds to storage.
const char* const kStorage = "storage kit (StorageDefs.h, FindDirectory.h)";
const char* const kLooper = "BLooper constants";
// The follow modes are four hex digits, one for each side, and the combined ones are not the OR of
// the single ones. B_FOLLOW_LEFT is 0x0202 and B_FOLLOW_RIGHT 0x0404, which would OR to 0x0606,
// yet B_FOLLOW_LEFT_RIGHT is 0x0204: one digit from each. That with B_FOLLOW_TOP_BOTTOM, 0x1030,
// does OR to B_FOLLOW_ALL, 0x1234.
const char* const kInterface = "interface kit (InterfaceDefs.h, View.h, Window.h)";
// Several independent sets of numbers share this label, so the same value returns with different
// meanings: B_STRING_SPACING, B_ITALIC_FACE, B_DISABLE_ANTIALIASING and B_FONT_FAMILY_AND_STYLE
// are all 1.
const char* const kFont = "BFont and BView::SetFont()";
// The hash mark values are bits named for both orientations: top and left are 1, bottom and right
// are 2, and B_HASH_MARKS_BOTH is 1 | 2 = 3.
const char* const kControls = "BControl, BSlider, BBox";
// The colour spaces are built from bits: 0x2000 marks the variant with alpha and 0x1000 the
// big-endian one. B_RGB32 is 0x0008, so B_RGBA32 is 0x2008, B_RGB32_BIG 0x1008 and B_RGBA32_BIG
// 0x3008.
const char* const kGraphics = "GraphicsDefs.h";


// The status codes count upwards from the most negative int, so they stay negative: B_BAD_VALUE is
// -2147483648 + 5 = -2147483643, and even B_ERRORS_END, at offset 0xffff, is -2147418113. Writing
// the base as 0x80000000 would make it positive in int64, and the rows built on it would no longer
// match negative constants. B_NO_MEMORY has offset 0 and so equals the base itself.
const int64 kGeneral = INT_MIN;
// This range is split again in steps of 0x100: semaphores at 0, threads and teams at 0x100, ports
// at 0x200, images at 0x300 and the debugger at 0x400. B_BAD_PORT_ID is thus INT_MIN + 0x1200, or
// -2147479040.
const int64 kOS = kGeneral + 0x1000;
// Its codes run without gaps from B_BAD_REPLY, the base itself at -2147475456, to
// B_BAD_SCRIPT_SYNTAX at offset 8.
const int64 kApp = kGeneral + 0x2000;
// Named apart from kStorage, which is the label of the storage kit's rows. The interface and POSIX
// bases have no constant here because only one row uses each, and that row spells out the offset.
const int64 kStorageBase = kGeneral + 0x6000;


// The array takes its size from its rows, so a new row is tested without any other change, and the
// order of rows has no effect. Equal values are allowed: B_WINDOW_ACTIVATED and B_APP_ACTIVATED
// are both "_ACT", B_RETURN and B_ENTER both 0x0a. A constant that is gone from the headers stops
// the build here, before any test runs; one without a row is not checked at all.
const Constant kConstants[] = {
	// System messages
	C(B_ABOUT_REQUESTED, code("_ABR"), kAppDefs),
	C(B_WINDOW_ACTIVATED, code("_ACT"), kAppDefs),
	C(B_APP_ACTIVATED, code("_ACT"), kAppDefs),
	C(B_ARGV_RECEIVED, code("_ARG"), kAppDefs),
	C(B_QUIT_REQUESTED, code("_QRQ"), kAppDefs),
	C(B_CANCEL, code("_CNC"), kAppDefs),
	C(B_KEY_DOWN, code("_KYD"), kAppDefs),
	C(B_KEY_UP, code("_KYU"), kAppDefs),
	C(B_UNMAPPED_KEY_DOWN, code("_UKD"), kAppDefs),
	C(B_UNMAPPED_KEY_UP, code("_UKU"), kAppDefs),
	C(B_MODIFIERS_CHANGED, code("_MCH"), kAppDefs),
	C(B_MINIMIZE, code("_WMN"), kAppDefs),
	C(B_MOUSE_DOWN, code("_MDN"), kAppDefs),
	C(B_MOUSE_MOVED, code("_MMV"), kAppDefs),
	C(B_MOUSE_ENTER_EXIT, code("_MEX"), kAppDefs),
	C(B_MOUSE_UP, code("_MUP"), kAppDefs),
	C(B_MOUSE_WHEEL_CHANGED, code("_MWC"), kAppDefs),
	C(B_OPEN_IN_WORKSPACE, code("_OWS"), kAppDefs),
	C(B_PRINTER_CHANGED, code("_PCH"), kAppDefs),
	C(B_PULSE, code("_PUL"), kAppDefs),
	C(B_READY_TO_RUN, code("_RTR"), kAppDefs),
	C(B_REFS_RECEIVED, code("_RRC"), kAppDefs),
	C(B_SCREEN_CHANGED, code("_SCH"), kAppDefs),
	C(B_VALUE_CHANGED, code("_VCH"), kAppDefs),
	C(B_VIEW_MOVED, code("_VMV"), kAppDefs),
	C(B_VIEW_RESIZED, code("_VRS"), kAppDefs),
	C(B_WINDOW_MOVED, code("_WMV"), kAppDefs),
	C(B_WINDOW_RESIZED, code("_WRS"), kAppDefs),
	C(B_WORKSPACES_CHANGED, code("_WCG"), kAppDefs),
	C(B_WORKSPACE_ACTIVATED, code("_WAC"), kAppDefs),
	C(B_ZOOM, code("_WZM"), kAppDefs),

	// Other commands and replies
	C(B_SET_PROPERTY, code("PSET"), kAppDefs),
	C(B_GET_PROPERTY, code("PGET"), kAppDefs),
	C(B_CREATE_PROPERTY, code("PCRT"), kAppDefs),
	C(B_DELETE_PROPERTY, code("PDEL"), kAppDefs),
	C(B_COUNT_PROPERTIES, code("PCNT"), kAppDefs),
	C(B_EXECUTE_PROPERTY, code("PEXE"), kAppDefs),
	C(B_GET_SUPPORTED_SUITES, code("SUIT"), kAppDefs),
	C(B_UNDO, code("UNDO"), kAppDefs),
	C(B_CUT, code("CCUT"), kAppDefs),
	C(B_COPY, code("COPY"), kAppDefs),
	C(B_PASTE, code("PSTE"), kAppDefs),
	C(B_SELECT_ALL, code("SALL"), kAppDefs),
	C(B_SAVE_REQUESTED, code("SAVE"), kAppDefs),
	C(B_MESSAGE_NOT_UNDERSTOOD, code("MNOT"), kAppDefs),
	C(B_NO_REPLY, code("NONE"), kAppDefs),
	C(B_REPLY, code("RPLY"), kAppDefs),
	C(B_SIMPLE_DATA, code("DATA"), kAppDefs),
	C(B_MIME_DATA, code("MIME"), kAppDefs),
	C(B_ARCHIVED_OBJECT, code("ARCV"), kAppDefs),
	C(B_UPDATE_STATUS_BAR, code("SBUP"), kAppDefs),
	C(B_RESET_STATUS_BAR, code("SBRS"), kAppDefs),
	C(B_NODE_MONITOR, code("NDMN"), kAppDefs),
	C(B_QUERY_UPDATE, code("QUPD"), kAppDefs),
	C(B_ENDORSABLE, code("ENDO"), kAppDefs),
	C(B_COPY_TARGET, code("DDCP"), kAppDefs),
	C(B_MOVE_TARGET, code("DDMV"), kAppDefs),
	C(B_TRASH_TARGET, code("DDRM"), kAppDefs),
	C(B_LINK_TARGET, code("DDLN"), kAppDefs),
	C(B_INPUT_DEVICES_CHANGED, code("IDCH"), kAppDefs),
	C(B_INPUT_METHOD_EVENT, code("IMEV"), kAppDefs),
	C(B_WINDOW_MOVE_TO, code("WDMT"), kAppDefs),
	C(B_WINDOW_MOVE_BY, code("WDMB"), kAppDefs),
	C(B_SILENT_RELAUNCH, code("AREL"), kAppDefs),
	C(B_OBSERVER_NOTICE_CHANGE, code("NTCH"), kAppDefs),
	C(B_CONTROL_INVOKED, code("CIVK"), kAppDefs),
	C(B_CONTROL_MODIFIED, code("CMOD"), kAppDefs),

	// Type codes
	C(B_ANY_TYPE, code("ANYT"), kTypes),
	C(B_BOOL_TYPE, code("BOOL"), kTypes),
	C(B_CHAR_TYPE, code("CHAR"), kTypes),
	C(B_COLOR_8_BIT_TYPE, code("CLRB"), kTypes),
	C(B_DOUBLE_TYPE, code("DBLE"), kTypes),
	C(B_FLOAT_TYPE, code("FLOT"), kTypes),
	C(B_GRAYSCALE_8_BIT_TYPE, code("GRYB"), kTypes),
	C(B_INT16_TYPE, code("SHRT"), kTypes),
	C(B_INT32_TYPE, code("LONG"), kTypes),
	C(B_INT64_TYPE, code("LLNG"), kTypes),
	C(B_INT8_TYPE, code("BYTE"), kTypes),
	C(B_LARGE_ICON_TYPE, code("ICON"), kTypes),
	C(B_MEDIA_PARAMETER_GROUP_TYPE, code("BMCG"), kTypes),
	C(B_MEDIA_PARAMETER_TYPE, code("BMCT"), kTypes),
	C(B_MEDIA_PARAMETER_WEB_TYPE, code("BMCW"), kTypes),
	C(B_MESSAGE_TYPE, code("MSGG"), kTypes),
	C(B_MESSENGER_TYPE, code("MSNG"), kTypes),
	C(B_MIME_TYPE, code("MIME"), kTypes),
	C(B_MINI_ICON_TYPE, code("MICN"), kTypes),
	C(B_MONOCHROME_1_BIT_TYPE, code("MNOB"), kTypes),
	C(B_OBJECT_TYPE, code("OPTR"), kTypes),
	C(B_OFF_T_TYPE, code("OFFT"), kTypes),
	C(B_PATTERN_TYPE, code("PATN"), kTypes),
	C(B_POINTER_TYPE, code("PNTR"), kTypes),
	C(B_POINT_TYPE, code("BPNT"), kTypes),
	C(B_RAW_TYPE, code("RAWT"), kTypes),
	C(B_RECT_TYPE, code("RECT"), kTypes),
	C(B_REF_TYPE, code("RREF"), kTypes),
	C(B_RGB_32_BIT_TYPE, code("RGBB"), kTypes),
	C(B_RGB_COLOR_TYPE, code("RGBC"), kTypes),
	C(B_SIZE_T_TYPE, code("SIZT"), kTypes),
	C(B_SSIZE_T_TYPE, code("SSZT"), kTypes),
	C(B_STRING_TYPE, code("CSTR"), kTypes),
	C(B_TIME_TYPE, code("TIME"), kTypes),
	C(B_UINT16_TYPE, code("USHT"), kTypes),
	C(B_UINT32_TYPE, code("ULNG"), kTypes),
	C(B_UINT64_TYPE, code("ULLG"), kTypes),
	C(B_UINT8_TYPE, code("UBYT"), kTypes),

	// Status codes
	C(B_OK, 0, kErrors),
	C(B_NO_ERROR, 0, kErrors),
	C(B_ERROR, -1, kErrors),
	C(B_GENERAL_ERROR_BASE, kGeneral, kErrors),
	C(B_OS_ERROR_BASE, kOS, kErrors),
	C(B_APP_ERROR_BASE, kApp, kErrors),
	C(B_INTERFACE_ERROR_BASE, kGeneral + 0x3000, kErrors),
	C(B_STORAGE_ERROR_BASE, kStorageBase, kErrors),
	C(B_POSIX_ERROR_BASE, kGeneral + 0x7000, kErrors),
	C(B_ERRORS_END, kGeneral + 0xffff, kErrors),
	C(B_NO_MEMORY, kGeneral + 0, kErrors),
	C(B_IO_ERROR, kGeneral + 1, kErrors),
	C(B_PERMISSION_DENIED, kGeneral + 2, kErrors),
	C(B_BAD_INDEX, kGeneral + 3, kErrors),
	C(B_BAD_TYPE, kGeneral + 4, kErrors),
	C(B_BAD_VALUE, kGeneral + 5, kErrors),
	C(B_MISMATCHED_VALUES, kGeneral + 6, kErrors),
	C(B_NAME_NOT_FOUND, kGeneral + 7, kErrors),
	C(B_NAME_IN_USE, kGeneral + 8, kErrors),
	C(B_TIMED_OUT, kGeneral + 9, kErrors),
	C(B_INTERRUPTED, kGeneral + 10, kErrors),
	C(B_WOULD_BLOCK, kGeneral + 11, kErrors),
	C(B_CANCELED, kGeneral + 12, kErrors),
	C(B_NO_INIT, kGeneral + 13, kErrors),
	C(B_BUSY, kGeneral + 14, kErrors),
	C(B_NOT_ALLOWED, kGeneral + 15, kErrors),
	C(B_BAD_SEM_ID, kOS + 0, kErrors),
	C(B_NO_MORE_SEMS, kOS + 1, kErrors),
	C(B_BAD_THREAD_ID, kOS + 0x100, kErrors),
	C(B_NO_MORE_THREADS, kOS + 0x101, kErrors),
	C(B_BAD_THREAD_STATE, kOS + 0x102, kErrors),
	C(B_BAD_TEAM_ID, kOS + 0x103, kErrors),
	C(B_NO_MORE_TEAMS, kOS + 0x104, kErrors),
	C(B_BAD_PORT_ID, kOS + 0x200, kErrors),
	C(B_NO_MORE_PORTS, kOS + 0x201, kErrors),
	C(B_BAD_IMAGE_ID, kOS + 0x300, kErrors),
	C(B_BAD_ADDRESS, kOS + 0x301, kErrors),
	C(B_NOT_AN_EXECUTABLE, kOS + 0x302, kErrors),
	C(B_MISSING_LIBRARY, kOS + 0x303, kErrors),
	C(B_MISSING_SYMBOL, kOS + 0x304, kErrors),
	C(B_DEBUGGER_ALREADY_INSTALLED, kOS + 0x400, kErrors),
	C(B_BAD_REPLY, kApp + 0, kErrors),
	C(B_DUPLICATE_REPLY, kApp + 1, kErrors),
	C(B_MESSAGE_TO_SELF, kApp + 2, kErrors),
	C(B_BAD_HANDLER, kApp + 3, kErrors),
	C(B_ALREADY_RUNNING, kApp + 4, kErrors),
	C(B_LAUNCH_FAILED, kApp + 5, kErrors),
	C(B_AMBIGUOUS_APP_LAUNCH, kApp + 6, kErrors),
	C(B_UNKNOWN_MIME_TYPE, kApp + 7, kErrors),
	C(B_BAD_SCRIPT_SYNTAX, kApp + 8, kErrors),
	C(B_FILE_ERROR, kStorageBase + 0, kErrors),
	C(B_FILE_NOT_FOUND, kStorageBase + 1, kErrors),
	C(B_FILE_EXISTS, kStorageBase + 2, kErrors),
	C(B_ENTRY_NOT_FOUND, kStorageBase + 3, kErrors),
	C(B_NAME_TOO_LONG, kStorageBase + 4, kErrors),
	C(B_NOT_A_DIRECTORY, kStorageBase + 5, kErrors),
	C(B_DIRECTORY_NOT_EMPTY, kStorageBase + 6, kErrors),
	C(B_DEVICE_FULL, kStorageBase + 7, kErrors),
	C(B_READ_ONLY_DEVICE, kStorageBase + 8, kErrors),
	C(B_IS_A_DIRECTORY, kStorageBase + 9, kErrors),
	C(B_NO_MORE_FDS, kStorageBase + 10, kErrors),
	C(B_CROSS_DEVICE_LINK, kStorageBase + 11, kErrors),
	C(B_LINK_LIMIT, kStorageBase + 12, kErrors),
	C(B_BUSTED_PIPE, kStorageBase + 13, kErrors),
	C(B_UNSUPPORTED, kStorageBase + 14, kErrors),
	C(B_PARTITION_TOO_SMALL, kStorageBase + 15, kErrors),

	// Kernel kit
	C(B_OS_NAME_LENGTH, 32, kKernel),
	C(B_INFINITE_TIMEOUT, INT64_MAX, kKernel),
	C(B_CAN_INTERRUPT, 0x01, kKernel),
	C(B_CHECK_PERMISSION, 0x04, kKernel),
	C(B_TIMEOUT, 0x08, kKernel),
	C(B_RELATIVE_TIMEOUT, 0x08, kKernel),
	C(B_ABSOLUTE_TIMEOUT, 0x10, kKernel),
	C(B_IDLE_PRIORITY, 0, kKernel),
	C(B_LOWEST_ACTIVE_PRIORITY, 1, kKernel),
	C(B_LOW_PRIORITY, 5, kKernel),
	C(B_NORMAL_PRIORITY, 10, kKernel),
	C(B_DISPLAY_PRIORITY, 15, kKernel),
	C(B_URGENT_DISPLAY_PRIORITY, 20, kKernel),
	C(B_REAL_TIME_DISPLAY_PRIORITY, 100, kKernel),
	C(B_URGENT_PRIORITY, 110, kKernel),
	C(B_REAL_TIME_PRIORITY, 120, kKernel),
	C(B_THREAD_RUNNING, 1, kKernel),
	C(B_THREAD_READY, 2, kKernel),
	C(B_THREAD_RECEIVING, 3, kKernel),
	C(B_THREAD_ASLEEP, 4, kKernel),
	C(B_THREAD_SUSPENDED, 5, kKernel),
	C(B_THREAD_WAITING, 6, kKernel),

	// Storage kit
	C(B_DEV_NAME_LENGTH, 128, kStorage),
	C(B_FILE_NAME_LENGTH, 256, kStorage),
	C(B_PATH_NAME_LENGTH, 1024, kStorage),
	C(B_ATTR_NAME_LENGTH, 255, kStorage),
	C(B_MIME_TYPE_LENGTH, 240, kStorage),
	C(B_MAX_SYMLINKS, 16, kStorage),
	C(B_READ_ONLY, 0x0000, kStorage),
	C(B_WRITE_ONLY, 0x0001, kStorage),
	C(B_READ_WRITE, 0x0002, kStorage),
	C(B_FAIL_IF_EXISTS, 0x0100, kStorage),
	C(B_CREATE_FILE, 0x0200, kStorage),
	C(B_ERASE_FILE, 0x0400, kStorage),
	C(B_OPEN_AT_END, 0x0800, kStorage),
	C(B_FILE_NODE, 0x01, kStorage),
	C(B_SYMLINK_NODE, 0x02, kStorage),
	C(B_DIRECTORY_NODE, 0x04, kStorage),
	C(B_ANY_NODE, 0x07, kStorage),
	C(B_DESKTOP_DIRECTORY, 0, kStorage),
	C(B_TRASH_DIRECTORY, 1, kStorage),
	C(B_BEOS_DIRECTORY, 1000, kStorage),
	C(B_COMMON_TEMP_DIRECTORY, 2014, kStorage),
	C(B_USER_DIRECTORY, 3000, kStorage),
	C(B_USER_CONFIG_DIRECTORY, 3001, kStorage),
	C(B_USER_ADDONS_DIRECTORY, 3002, kStorage),
	C(B_USER_BOOT_DIRECTORY, 3003, kStorage),
	C(B_USER_FONTS_DIRECTORY, 3004, kStorage),
	C(B_USER_LIB_DIRECTORY, 3005, kStorage),
	C(B_USER_SETTINGS_DIRECTORY, 3006, kStorage),
	C(B_USER_DESKBAR_DIRECTORY, 3007, kStorage),
	C(B_USER_PRINTERS_DIRECTORY, 3008, kStorage),
	C(B_USER_TRANSLATORS_DIRECTORY, 3009, kStorage),
	C(B_USER_MEDIA_NODES_DIRECTORY, 3010, kStorage),
	C(B_USER_SOUNDS_DIRECTORY, 3011, kStorage),

	C(B_LOOPER_PORT_DEFAULT_CAPACITY, 100, kLooper),

	// Keys, modifiers, buttons
	C(B_BACKSPACE, 0x08, kInterface),
	C(B_RETURN, 0x0a, kInterface),
	C(B_ENTER, 0x0a, kInterface),
	C(B_SPACE, 0x20, kInterface),
	C(B_TAB, 0x09, kInterface),
	C(B_ESCAPE, 0x1b, kInterface),
	C(B_SUBSTITUTE, 0x1a, kInterface),
	C(B_LEFT_ARROW, 0x1c, kInterface),
	C(B_RIGHT_ARROW, 0x1d, kInterface),
	C(B_UP_ARROW, 0x1e, kInterface),
	C(B_DOWN_ARROW, 0x1f, kInterface),
	C(B_INSERT, 0x05, kInterface),
	C(B_DELETE, 0x7f, kInterface),
	C(B_HOME, 0x01, kInterface),
	C(B_END, 0x04, kInterface),
	C(B_PAGE_UP, 0x0b, kInterface),
	C(B_PAGE_DOWN, 0x0c, kInterface),
	C(B_FUNCTION_KEY, 0x10, kInterface),
	C(B_SHIFT_KEY, 0x00000001, kInterface),
	C(B_COMMAND_KEY, 0x00000002, kInterface),
	C(B_CONTROL_KEY, 0x00000004, kInterface),
	C(B_CAPS_LOCK, 0x00000008, kInterface),
	C(B_SCROLL_LOCK, 0x00000010, kInterface),
	C(B_NUM_LOCK, 0x00000020, kInterface),
	C(B_OPTION_KEY, 0x00000040, kInterface),
	C(B_MENU_KEY, 0x00000080, kInterface),
	C(B_LEFT_SHIFT_KEY, 0x00000100, kInterface),
	C(B_RIGHT_SHIFT_KEY, 0x00000200, kInterface),
	C(B_LEFT_COMMAND_KEY, 0x00000400, kInterface),
	C(B_RIGHT_COMMAND_KEY, 0x00000800, kInterface),
	C(B_LEFT_CONTROL_KEY, 0x00001000, kInterface),
	C(B_RIGHT_CONTROL_KEY, 0x00002000, kInterface),
	C(B_LEFT_OPTION_KEY, 0x00004000, kInterface),
	C(B_RIGHT_OPTION_KEY, 0x00008000, kInterface),
	C(B_PRIMARY_MOUSE_BUTTON, 0x01, kInterface),
	C(B_SECONDARY_MOUSE_BUTTON, 0x02, kInterface),
	C(B_TERTIARY_MOUSE_BUTTON, 0x04, kInterface),

	// Colours the platform names
	C(B_PANEL_BACKGROUND_COLOR, 1, kInterface),
	C(B_MENU_BACKGROUND_COLOR, 2, kInterface),
	C(B_WINDOW_TAB_COLOR, 3, kInterface),
	C(B_KEYBOARD_NAVIGATION_COLOR, 4, kInterface),
	C(B_DESKTOP_COLOR, 5, kInterface),
	C(B_MENU_SELECTION_BACKGROUND_COLOR, 6, kInterface),
	C(B_MENU_ITEM_TEXT_COLOR, 7, kInterface),
	C(B_MENU_SELECTED_ITEM_TEXT_COLOR, 8, kInterface),

	// Views
	C(B_FULL_UPDATE_ON_RESIZE, 0x80000000LL, kInterface),
	C(B_WILL_DRAW, 0x20000000, kInterface),
	C(B_PULSE_NEEDED, 0x10000000, kInterface),
	C(B_NAVIGABLE_JUMP, 0x08000000, kInterface),
	C(B_FRAME_EVENTS, 0x04000000, kInterface),
	C(B_NAVIGABLE, 0x02000000, kInterface),
	C(B_SUBPIXEL_PRECISE, 0x01000000, kInterface),
	C(B_FOLLOW_NONE, 0, kInterface),
	C(B_FOLLOW_LEFT, 0x0202, kInterface),
	C(B_FOLLOW_RIGHT, 0x0404, kInterface),
	C(B_FOLLOW_LEFT_RIGHT, 0x0204, kInterface),
	C(B_FOLLOW_H_CENTER, 0x0505, kInterface),
	C(B_FOLLOW_TOP, 0x1010, kInterface),
	C(B_FOLLOW_BOTTOM, 0x3030, kInterface),
	C(B_FOLLOW_TOP_BOTTOM, 0x1030, kInterface),
	C(B_FOLLOW_V_CENTER, 0x5050, kInterface),
	C(B_FOLLOW_ALL_SIDES, 0x1234, kInterface),
	C(B_FOLLOW_ALL, 0x1234, kInterface),
	C(B_ENTERED_VIEW, 0, kInterface),
	C(B_INSIDE_VIEW, 1, kInterface),
	C(B_EXITED_VIEW, 2, kInterface),
	C(B_OUTSIDE_VIEW, 3, kInterface),
	C(B_POINTER_EVENTS, 0x01, kInterface),
	C(B_KEYBOARD_EVENTS, 0x02, kInterface),
	C(B_LOCK_WINDOW_FOCUS, 0x01, kInterface),
	C(B_SUSPEND_VIEW_FOCUS, 0x02, kInterface),
	C(B_NO_POINTER_HISTORY, 0x04, kInterface),

	// Windows
	C(B_UNTYPED_WINDOW, 0, kInterface),
	C(B_TITLED_WINDOW, 1, kInterface),
	C(B_MODAL_WINDOW, 3, kInterface),
	C(B_DOCUMENT_WINDOW, 11, kInterface),
	C(B_BORDERED_WINDOW, 20, kInterface),
	C(B_FLOATING_WINDOW, 21, kInterface),
	C(B_BORDERED_WINDOW_LOOK, 20, kInterface),
	C(B_NO_BORDER_WINDOW_LOOK, 19, kInterface),
	C(B_TITLED_WINDOW_LOOK, 1, kInterface),
	C(B_DOCUMENT_WINDOW_LOOK, 11, kInterface),
	C(B_MODAL_WINDOW_LOOK, 3, kInterface),
	C(B_FLOATING_WINDOW_LOOK, 7, kInterface),
	C(B_NORMAL_WINDOW_FEEL, 0, kInterface),
	C(B_MODAL_SUBSET_WINDOW_FEEL, 2, kInterface),
	C(B_MODAL_APP_WINDOW_FEEL, 1, kInterface),
	C(B_MODAL_ALL_WINDOW_FEEL, 3, kInterface),
	C(B_FLOATING_SUBSET_WINDOW_FEEL, 5, kInterface),
	C(B_FLOATING_APP_WINDOW_FEEL, 4, kInterface),
	C(B_FLOATING_ALL_WINDOW_FEEL, 6, kInterface),
	C(B_NOT_MOVABLE, 0x00000001, kInterface),
	C(B_NOT_CLOSABLE, 0x00000020, kInterface),
	C(B_NOT_ZOOMABLE, 0x00000040, kInterface),
	C(B_NOT_MINIMIZABLE, 0x00004000, kInterface),
	C(B_NOT_RESIZABLE, 0x00000002, kInterface),
	C(B_NOT_H_RESIZABLE, 0x00000004, kInterface),
	C(B_NOT_V_RESIZABLE, 0x00000008, kInterface),
	C(B_AVOID_FRONT, 0x00000080, kInterface),
	C(B_AVOID_FOCUS, 0x00002000, kInterface),
	C(B_WILL_ACCEPT_FIRST_CLICK, 0x00000010, kInterface),
	C(B_OUTLINE_RESIZE, 0x00001000, kInterface),
	C(B_NO_WORKSPACE_ACTIVATION, 0x00000100, kInterface),
	C(B_NOT_ANCHORED_ON_ACTIVATE, 0x00020000, kInterface),
	C(B_ASYNCHRONOUS_CONTROLS, 0x00080000, kInterface),
	C(B_QUIT_ON_WINDOW_CLOSE, 0x00100000, kInterface),
	C(B_CURRENT_WORKSPACE, 0, kInterface),
	C(B_ALL_WORKSPACES, 0xffffffffLL, kInterface),

	// Fonts
	C(B_FONT_FAMILY_LENGTH, 63, kFont),
	C(B_FONT_STYLE_LENGTH, 63, kFont),
	C(B_CHAR_SPACING, 0, kFont),
	C(B_STRING_SPACING, 1, kFont),
	C(B_BITMAP_SPACING, 2, kFont),
	C(B_FIXED_SPACING, 3, kFont),
	C(B_ITALIC_FACE, 0x0001, kFont),
	C(B_UNDERSCORE_FACE, 0x0002, kFont),
	C(B_NEGATIVE_FACE, 0x0004, kFont),
	C(B_OUTLINED_FACE, 0x0008, kFont),
	C(B_STRIKEOUT_FACE, 0x0010, kFont),
	C(B_BOLD_FACE, 0x0020, kFont),
	C(B_REGULAR_FACE, 0x0040, kFont),
	C(B_DISABLE_ANTIALIASING, 0x01, kFont),
	C(B_FORCE_ANTIALIASING, 0x02, kFont),
	C(B_UNICODE_UTF8, 0, kFont),
	C(B_FONT_FAMILY_AND_STYLE, 0x01, kFont),
	C(B_FONT_SIZE, 0x02, kFont),
	C(B_FONT_SHEAR, 0x04, kFont),
	C(B_FONT_ROTATION, 0x08, kFont),
	C(B_FONT_SPACING, 0x10, kFont),
	C(B_FONT_ENCODING, 0x20, kFont),
	C(B_FONT_FACE, 0x40, kFont),
	C(B_FONT_FLAGS, 0x80, kFont),
	// The platform's "all": its eight masks. Later releases added a ninth.
	C(B_FONT_ALL, 0xff, kFont),

	// Controls
	C(B_CONTROL_OFF, 0, kControls),
	C(B_CONTROL_ON, 1, kControls),
	C(B_HASH_MARKS_NONE, 0, kControls),
	C(B_HASH_MARKS_TOP, 1, kControls),
	C(B_HASH_MARKS_LEFT, 1, kControls),
	C(B_HASH_MARKS_BOTTOM, 2, kControls),
	C(B_HASH_MARKS_RIGHT, 2, kControls),
	C(B_HASH_MARKS_BOTH, 3, kControls),
	C(B_BLOCK_THUMB, 0, kControls),
	C(B_TRIANGLE_THUMB, 1, kControls),
	C(B_PLAIN_BORDER, 0, kControls),
	C(B_FANCY_BORDER, 1, kControls),
	C(B_NO_BORDER, 2, kControls),

	// Drawing
	C(B_OP_COPY, 0, kGraphics),
	C(B_OP_OVER, 1, kGraphics),
	C(B_OP_ERASE, 2, kGraphics),
	C(B_OP_INVERT, 3, kGraphics),
	C(B_OP_ADD, 4, kGraphics),
	C(B_OP_SUBTRACT, 5, kGraphics),
	C(B_OP_BLEND, 6, kGraphics),
	C(B_OP_MIN, 7, kGraphics),
	C(B_OP_MAX, 8, kGraphics),
	C(B_OP_SELECT, 9, kGraphics),
	C(B_OP_ALPHA, 10, kGraphics),
	C(B_NO_COLOR_SPACE, 0x0000, kGraphics),
	C(B_RGB32, 0x0008, kGraphics),
	C(B_RGBA32, 0x2008, kGraphics),
	C(B_RGB24, 0x0003, kGraphics),
	C(B_RGB16, 0x0005, kGraphics),
	C(B_RGB15, 0x0010, kGraphics),
	C(B_RGBA15, 0x2010, kGraphics),
	C(B_CMAP8, 0x0004, kGraphics),
	C(B_GRAY8, 0x0002, kGraphics),
	C(B_GRAY1, 0x0001, kGraphics),
	C(B_RGB32_BIG, 0x1008, kGraphics),
	C(B_RGBA32_BIG, 0x3008, kGraphics),
	C(B_TRANSPARENT_MAGIC_CMAP8, 0xff, kGraphics),
	C(B_TRANSPARENT_MAGIC_RGBA15, 0x39ce, kGraphics),
	C(B_TRANSPARENT_MAGIC_RGBA32, 0x00777477, kGraphics),
};


}	// namespace


// Checks values only. The cast in each row hides the constant's declared type, so a change of type
// goes unnoticed unless it changes the widened value.
TEST(ConstantsTest, EveryValueIsThePlatformsOwn)
{
	for (const Constant& constant : kConstants) {
		// EXPECT_EQ rather than ASSERT_EQ, so that the loop goes on after a mismatch and one run
		// lists every wrong constant. The name has to be streamed in, because gtest itself prints
		// only the field names, the same for every row, and the two numbers in decimal:
		// B_ABOUT_REQUESTED would show as 1598112338, not as "_ABR".
		EXPECT_EQ(constant.ours, constant.documented)
			<< constant.name << ", documented in " << constant.source;
	}
}
