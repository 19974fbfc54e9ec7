// SPDX-License-Identifier: MIT
/*
 * The socket a thread looks ports up and writes to them through. Making a
 * socket costs several times what using one does, so each thread keeps
 * one. A lookup leaves it connected to the port it found, and so does a
 * second write in a row to one port: a connected socket sends without
 * looking the path up again, and is what poll() needs to wait for room.
 */
#ifndef _KERNEL_CLIENT_SOCKET_H
#define _KERNEL_CLIENT_SOCKET_H


#include <OS.h>

#include <string>

#include <PortTransport.h>


namespace BPrivate {


class ClientSocket {
public:
	// The calling thread's, closed when the thread ends.
	static	ClientSocket&		ForThread();

	// -1 when none can be made.
			int					FD();

	// Whether it is connected to the receiving socket of this port of the
	// current name space.
			bool				IsConnectedTo(port_id id, const std::string& tag) const
									{ return fConnectedPort == id && id >= 0
										&& fConnectedTag == tag; }
	// Connects it; `id` is the port whose receiving socket the address
	// reaches (directly or by a link), -1 when it is no port's. A failed
	// connect leaves the socket as it was.
			int					Connect(const PortAddress& address, port_id id,
									const std::string& tag);
	// The connected port is gone.
			void				Disconnected() { fConnectedPort = -1; }

	// The port written to last, to connect on a second write in a row.
			port_id				LastWritten() const { return fLastWritten; }
			const std::string&	LastWrittenTag() const { return fLastWrittenTag; }
			void				SetLastWritten(port_id id, const std::string& tag);

	// Its SO_SNDBUF; 0 when it cannot be had.
			int					SendBufferSize();

	// Its SO_SNDTIMEO, 0 for none.
			bigtime_t			SendTimeout() const { return fSendTimeout; }
			void				SetSendTimeout(bigtime_t timeout)
									{ fSendTimeout = timeout; }

	// In a child made by fork(): the socket is the parent's.
			void				Forget();

private:
			SocketDescriptor	fSocket;
			port_id				fConnectedPort = -1;
			std::string			fConnectedTag;
			port_id				fLastWritten = -1;
			std::string			fLastWrittenTag;
			bigtime_t			fSendTimeout = 0;
			int					fSendBufferSize = 0;
};


}	// namespace BPrivate


#endif	// _KERNEL_CLIENT_SOCKET_H
