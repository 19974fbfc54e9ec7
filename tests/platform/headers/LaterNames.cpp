// SPDX-License-Identifier: MIT
/*
 * Names that later releases of the platform added and BeOS R5 lacks, some of
 * which these headers once offered. None may come back: code that uses one
 * builds here and not on the platform. public_headers_later_names_test
 * compiles this with every public header included first and nothing else on
 * the include path.
 *
 * A constant, function or type is declared once more in a namespace of its
 * own, brought in with a using-directive: if a public header declares the
 * same name, its use below is ambiguous and the compile fails naming it.
 * Members and operators are looked for directly.
 */


#include <type_traits>
#include <utility>


// Constants, enumerators and free functions.
#define LATER_VALUES(X) \
	X(B_BAD_DATA) \
	X(B_DONT_DO_THAT) \
	X(B_NOT_A_MESSAGE) \
	X(B_SHUTDOWN_CANCELLED) \
	X(B_SHUTTING_DOWN) \
	X(B_SYSTEM_DIRECTORY) \
	X(B_SYSTEM_TEMP_DIRECTORY) \
	X(B_USER_DATA_DIRECTORY) \
	X(B_USER_CACHE_DIRECTORY) \
	X(B_ALIGN_TOP) \
	X(B_ALIGN_MIDDLE) \
	X(B_ALIGN_BOTTOM) \
	X(B_FULL_POINTER_HISTORY) \
	X(B_NAVIGATION_BASE_COLOR) \
	X(B_MENU_SELECTED_BACKGROUND_COLOR) \
	X(B_MENU_SELECTED_BORDER_COLOR) \
	X(B_PANEL_TEXT_COLOR) \
	X(B_DOCUMENT_BACKGROUND_COLOR) \
	X(B_DOCUMENT_TEXT_COLOR) \
	X(B_CONTROL_BACKGROUND_COLOR) \
	X(B_CONTROL_TEXT_COLOR) \
	X(B_CONTROL_BORDER_COLOR) \
	X(B_CONTROL_HIGHLIGHT_COLOR) \
	X(B_CONTROL_MARK_COLOR) \
	X(B_NAVIGATION_PULSE_COLOR) \
	X(B_SHINE_COLOR) \
	X(B_SHADOW_COLOR) \
	X(B_TOOL_TIP_BACKGROUND_COLOR) \
	X(B_TOOL_TIP_TEXT_COLOR) \
	X(B_WINDOW_TEXT_COLOR) \
	X(B_WINDOW_INACTIVE_TAB_COLOR) \
	X(B_WINDOW_INACTIVE_TEXT_COLOR) \
	X(B_WINDOW_BORDER_COLOR) \
	X(B_WINDOW_INACTIVE_BORDER_COLOR) \
	X(B_LIST_BACKGROUND_COLOR) \
	X(B_LIST_SELECTED_BACKGROUND_COLOR) \
	X(B_LIST_ITEM_TEXT_COLOR) \
	X(B_LIST_SELECTED_ITEM_TEXT_COLOR) \
	X(B_SUCCESS_COLOR) \
	X(B_FAILURE_COLOR) \
	X(make_color) \
	X(system_time_nsecs)

// Types.
#define LATER_TYPES(X) \
	X(nanotime_t) \
	X(vertical_alignment)

// Members of the platform's classes: class, member.
#define LATER_MEMBERS(X) \
	X(BMessage, GetInt32) \
	X(BMessage, GetBool) \
	X(BMessage, GetString) \
	X(BMessenger, SetTo) \
	X(BRect, Size) \
	X(rgb_color, set_to)

#ifdef LATER_NAMES_PROBE
// Stands in for a public header that offers later names again: the probe
// passes only if the compile then fails on each of them.
const int B_BAD_DATA = 0;
typedef long nanotime_t;
#	define B_COUNT_OF(array) 0
#endif

#ifdef B_COUNT_OF
#	error "B_COUNT_OF is a later addition"
#endif


namespace later {


struct Absent {};

#define LATER_DECLARE_VALUE(name) const Absent name = {};
#define LATER_DECLARE_TYPE(name) struct name {};
LATER_VALUES(LATER_DECLARE_VALUE)
LATER_TYPES(LATER_DECLARE_TYPE)


// True when Class has a member of that name, of any kind: naming it through
// a class that also inherits a member of the same name from Probe is then
// ambiguous, which rules the false case out.
#define LATER_MEMBER_DETECTOR(Class, member) \
	struct Probe_##Class##_##member { int member; }; \
	struct Both_##Class##_##member : Class, Probe_##Class##_##member {}; \
	template<typename T, typename = void> \
	struct Has_##Class##_##member : std::true_type {}; \
	template<typename T> \
	struct Has_##Class##_##member<T, std::void_t<decltype(&T::member)>> \
		: std::false_type {};
LATER_MEMBERS(LATER_MEMBER_DETECTOR)
LATER_MEMBER_DETECTOR(BMessage, FindInt32)


template<typename T, typename = void>
struct HasEqual : std::false_type {};
template<typename T>
struct HasEqual<T, std::void_t<decltype(std::declval<const T&>()
	== std::declval<const T&>())>> : std::true_type {};

template<typename T, typename = void>
struct HasNotEqual : std::false_type {};
template<typename T>
struct HasNotEqual<T, std::void_t<decltype(std::declval<const T&>()
	!= std::declval<const T&>())>> : std::true_type {};

template<typename T, typename = void>
struct HasNegation : std::false_type {};
template<typename T>
struct HasNegation<T, std::void_t<decltype(-std::declval<const T&>())>>
	: std::true_type {};


}	// namespace later


using namespace later;


#define LATER_CHECK_VALUE(name) \
	static_assert(std::is_same<decltype(name), const Absent>::value, \
		#name " is a later addition");
#define LATER_CHECK_TYPE(name) \
	static_assert(std::is_same<name, later::name>::value, \
		#name " is a later addition");
#define LATER_CHECK_MEMBER(Class, member) \
	static_assert(!Has_##Class##_##member<Both_##Class##_##member>::value, \
		#Class "::" #member " is a later addition");
LATER_VALUES(LATER_CHECK_VALUE)
LATER_TYPES(LATER_CHECK_TYPE)
LATER_MEMBERS(LATER_CHECK_MEMBER)

static_assert(!HasEqual<rgb_color>::value && !HasNotEqual<rgb_color>::value,
	"rgb_color's comparisons are a later addition");
static_assert(!HasEqual<pattern>::value && !HasNotEqual<pattern>::value,
	"pattern's comparisons are a later addition");
static_assert(!HasNegation<BPoint>::value, "BPoint's unary minus is a later addition");
static_assert(!std::is_constructible<BRect, BPoint, float, float>::value,
	"BRect(BPoint, float, float) is a later addition");

// The detectors see what the platform does have.
static_assert(Has_BMessage_FindInt32<Both_BMessage_FindInt32>::value,
	"the member detector misses BMessage::FindInt32");
static_assert(HasEqual<BPoint>::value && HasNegation<int>::value,
	"the operator detectors miss BPoint's == or int's unary minus");
