// SPDX-License-Identifier: MIT
/*
 * Whether assistive technology is on, as the session bus tells a client
 * that asks: the accessibility bus's service (org.a11y.Bus, object
 * /org/a11y/bus) has the properties IsEnabled and ScreenReaderEnabled of
 * its interface org.a11y.Status; either being true means a screen reader
 * or another tool is (or wants to be) listening. Toolkits that speak AT-SPI
 * only when asked (Qt) ask exactly this.
 *
 * This is the conversation alone, without the socket, so that every byte a
 * peer may send is read here and nowhere else: the authentication lines
 * (SASL EXTERNAL), then messages. It says hello, asks for both properties
 * without starting the service (NO_AUTO_START: a process must not start
 * the accessibility bus just to learn that nobody uses it), and watches
 * for their changes and for the service appearing later, so that a screen
 * reader started after the program still finds it.
 */
#ifndef _ACCESSIBILITY_STATUS_H
#define _ACCESSIBILITY_STATUS_H


#include <sys/types.h>

#include <string>

#include <SupportDefs.h>

#include <DBusWire.h>


namespace BPrivate {


class AccessibilityStatus {
public:
								AccessibilityStatus(uid_t user);

	// What the client sends first: the credentials byte and its AUTH line.
			std::string			Greeting() const;
	// Bytes from the bus, in any pieces. What to send back is appended to
	// *send. B_OK while the conversation goes on; B_NOT_ALLOWED when the
	// bus refused us; B_BAD_VALUE for bytes no bus sends. Either of those
	// ends it, and the connection is to be closed.
			status_t			Receive(const void* data, size_t size,
									std::string* send);

	// Whether assistive technology is on as far as the bus said so far.
			bool				Enabled() const
									{ return fIsEnabled || fScreenReader; }
	// Whether the authentication is done and messages flow.
			bool				Connected() const
									{ return fState == kConnected; }

private:
			enum state {
				kAuthenticating,
				kConnected,
				kFailed
			};

			status_t			_HandleLine(const std::string& line,
									std::string* send);
			status_t			_HandleMessage(const DBusMessage& message,
									std::string* send);
			void				_AskStatus(std::string* send);
			void				_Send(DBusMessage& message,
									std::string* send);
	// Takes IsEnabled and ScreenReaderEnabled from an a{sv}; false when it
	// is none.
			bool				_ReadProperties(DBusReader& reader);

			uid_t				fUser;
			state				fState;
			std::string			fBuffer;
			uint32				fNextSerial;
			// The serial of the last question about the properties.
			uint32				fQuestion;
			// The unique name of the service's owner as the bus told it:
			// the only sender whose property changes count.
			std::string			fOwner;
			bool				fIsEnabled;
			bool				fScreenReader;
};


}	// namespace BPrivate


#endif	// _ACCESSIBILITY_STATUS_H
