// SPDX-License-Identifier: MIT
/*
 * Message codes of the application kit: system messages the kits send and
 * understand, the standard commands, and the reply codes.
 */
#ifndef _APP_DEFS_H
#define _APP_DEFS_H


#include <SupportDefs.h>


// System messages
enum {
	// Each code is a four-character constant, which GCC and Clang pack with the first character in
	// the highest byte: '_ABR' is 0x5f414252. The codes in this enum start with an underscore and
	// those in the next do not, which keeps the two sets apart.
	B_ABOUT_REQUESTED			= '_ABR',
	B_WINDOW_ACTIVATED			= '_ACT',
	// Same value as B_WINDOW_ACTIVATED, so one switch cannot have a case for both, and the code
	// alone does not tell them apart.
	B_APP_ACTIVATED				= '_ACT',
	B_ARGV_RECEIVED				= '_ARG',
	B_QUIT_REQUESTED			= '_QRQ',
	B_CANCEL					= '_CNC',
	B_KEY_DOWN					= '_KYD',
	B_KEY_UP					= '_KYU',
	B_UNMAPPED_KEY_DOWN			= '_UKD',
	B_UNMAPPED_KEY_UP			= '_UKU',
	B_MODIFIERS_CHANGED			= '_MCH',
	B_MINIMIZE					= '_WMN',
	B_MOUSE_DOWN				= '_MDN',
	B_MOUSE_MOVED				= '_MMV',
	B_MOUSE_ENTER_EXIT			= '_MEX',
	B_MOUSE_UP					= '_MUP',
	B_MOUSE_WHEEL_CHANGED		= '_MWC',
	B_OPEN_IN_WORKSPACE			= '_OWS',
	B_PRINTER_CHANGED			= '_PCH',
	B_PULSE						= '_PUL',
	B_READY_TO_RUN				= '_RTR',
	B_REFS_RECEIVED				= '_RRC',
	B_SCREEN_CHANGED			= '_SCH',
	B_VALUE_CHANGED				= '_VCH',
	B_VIEW_MOVED				= '_VMV',
	B_VIEW_RESIZED				= '_VRS',
	B_WINDOW_MOVED				= '_WMV',
	B_WINDOW_RESIZED			= '_WRS',
	B_WORKSPACES_CHANGED		= '_WCG',
	B_WORKSPACE_ACTIVATED		= '_WAC',
	B_ZOOM						= '_WZM'
};

// Application-defined messages the kits know about
enum {
	B_SET_PROPERTY				= 'PSET',
	B_GET_PROPERTY				= 'PGET',
	B_CREATE_PROPERTY			= 'PCRT',
	B_DELETE_PROPERTY			= 'PDEL',
	B_COUNT_PROPERTIES			= 'PCNT',
	B_EXECUTE_PROPERTY			= 'PEXE',
	B_GET_SUPPORTED_SUITES		= 'SUIT',
	B_UNDO						= 'UNDO',
	// Four characters like the rest; the plain word would fill only three bytes.
	B_CUT						= 'CCUT',
	B_COPY						= 'COPY',
	B_PASTE						= 'PSTE',
	B_SELECT_ALL				= 'SALL',
	B_SAVE_REQUESTED			= 'SAVE',
	B_MESSAGE_NOT_UNDERSTOOD	= 'MNOT',
	// A real, nonzero code, so it cannot be tested for as if it were 0.
	B_NO_REPLY					= 'NONE',
	B_REPLY						= 'RPLY',
	B_SIMPLE_DATA				= 'DATA',
	B_MIME_DATA					= 'MIME',
	B_ARCHIVED_OBJECT			= 'ARCV',
	B_UPDATE_STATUS_BAR			= 'SBUP',
	B_RESET_STATUS_BAR			= 'SBRS',
	B_NODE_MONITOR				= 'NDMN',
	B_QUERY_UPDATE				= 'QUPD',
	B_ENDORSABLE				= 'ENDO',
	// These four share the DD prefix and differ in the last two characters.
	B_COPY_TARGET				= 'DDCP',
	B_MOVE_TARGET				= 'DDMV',
	B_TRASH_TARGET				= 'DDRM',
	B_LINK_TARGET				= 'DDLN',
	B_INPUT_DEVICES_CHANGED		= 'IDCH',
	B_INPUT_METHOD_EVENT		= 'IMEV',
	B_WINDOW_MOVE_TO			= 'WDMT',
	B_WINDOW_MOVE_BY			= 'WDMB',
	B_SILENT_RELAUNCH			= 'AREL',
	B_OBSERVER_NOTICE_CHANGE	= 'NTCH',
	// The default kind for BInvoker's InvokeNotify() and BeginInvokeNotify(), so changing the name
	// or value reaches Invoker.h as well.
	B_CONTROL_INVOKED			= 'CIVK',
	B_CONTROL_MODIFIED			= 'CMOD'
};


#endif	// _APP_DEFS_H
