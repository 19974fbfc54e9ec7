// SPDX-License-Identifier: MIT
/*
 * Any datagram arriving at a port's socket, as another process of the same
 * user could send it: any length (none, shorter than the code, up to and
 * past the largest message), any code, with or without descriptors passed
 * along. What the port makes of it is read back through read_port_etc and
 * port_buffer_size_etc, and then described as tavrel-component prints a
 * message.
 *
 * The promises: a datagram of a code and at most kMaxPortMessageSize bytes
 * is one message with exactly that code and payload, cut to the reader's
 * buffer; a shorter one is no message at all, and neither is a longer one,
 * which is refused whole; a message written after it arrives after it; no
 * descriptor passed along stays open.
 *
 * The datagram goes to port_receive_address(), the one place this target
 * knows how ports travel.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include <OS.h>
#include <PortTransport.h>

#include "FuzzSupport.h"
#include "MessageLine.h"


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


const int32 kFollowerCode = 'fzfl';
// Far longer than any loaded run needs; a lost message is a hang, not a delay.
const bigtime_t kWait = 20000000;
const size_t kMostDescriptors = 31;
const uint8 kCanary = 0xA5;

port_id sPort = -1;
uint64 sRound = 0;
int sSendError = 0;


size_t
CountOpenDescriptors()
{
	DIR* directory = opendir("/proc/self/fd");
	Check(directory != NULL, "/proc/self/fd can be listed");
	size_t count = 0;
	while (readdir(directory) != NULL)
		count++;
	closedir(directory);
	return count;
}


bool
Send(const std::vector<uint8>& datagram, size_t descriptors)
{
	PortAddress address = port_receive_address(sPort);
	struct iovec part = { const_cast<uint8*>(datagram.data()), datagram.size() };
	struct msghdr message = {};
	message.msg_name = &address.address;
	message.msg_namelen = address.length;
	message.msg_iov = &part;
	message.msg_iovlen = 1;

	std::vector<int> passed;
	std::vector<char> control;
	if (descriptors > 0) {
		for (size_t i = 0; i < descriptors; i++)
			passed.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
		control.resize(CMSG_SPACE(descriptors * sizeof(int)));
		message.msg_control = control.data();
		message.msg_controllen = control.size();
		struct cmsghdr* header = CMSG_FIRSTHDR(&message);
		header->cmsg_level = SOL_SOCKET;
		header->cmsg_type = SCM_RIGHTS;
		header->cmsg_len = CMSG_LEN(descriptors * sizeof(int));
		memcpy(CMSG_DATA(header), passed.data(), descriptors * sizeof(int));
	}

	// A datagram counts against the socket that sent it until the port
	// reads it, so each leaves from a socket of its own, as write_port()
	// sends large messages; and one larger than the send buffer cannot
	// leave at all.
	SocketDescriptor sender = open_datagram_socket();
	int bufferSize = (int)(datagram.size() + 64 * 1024);
	if (setsockopt(sender.Get(), SOL_SOCKET, SO_SNDBUFFORCE, &bufferSize,
			sizeof(bufferSize)) != 0) {
		setsockopt(sender.Get(), SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof(bufferSize));
	}
	// libFuzzer's timeout alarm interrupts a send that waits for room.
	ssize_t result;
	do
		result = sendmsg(sender.Get(), &message, MSG_NOSIGNAL);
	while (result < 0 && errno == EINTR);
	if (result < 0)
		sSendError = errno;
	for (int fd : passed)
		close(fd);
	return result == (ssize_t)datagram.size();
}


struct Received {
	ssize_t				size = 0;
	int32				code = 0;
	std::vector<uint8>	bytes;
};


Received
ReadOne(size_t bufferSize)
{
	Received result;
	result.bytes.assign(bufferSize + 16, kCanary);
	result.size = read_port_etc(sPort, &result.code, result.bytes.data(), bufferSize,
		B_RELATIVE_TIMEOUT, kWait);
	Check(result.size >= 0, "the port gives the next message in time",
		strerror(result.size));
	for (size_t i = (size_t)result.size; i < result.bytes.size(); i++)
		Check(result.bytes[i] == kCanary, "a read writes nothing past the message");
	result.bytes.resize((size_t)result.size);
	FormatCode(result.code);
	FormatPayload(result.bytes.data(), result.bytes.size(), result.bytes.size());
	return result;
}


bool
IsFollower(const Received& received)
{
	return received.code == kFollowerCode && received.size == sizeof(sRound)
		&& memcmp(received.bytes.data(), &sRound, sizeof(sRound)) == 0;
}


}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
	FuzzSupport::MakePrivateRoot("port_datagram");
	sPort = create_port(8, "fuzzed datagrams");
	Check(sPort >= 0, "a port to send to");
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	FuzzedDataProvider provider(data, size);
	uint8 options = provider.ConsumeIntegral<uint8>();
	size_t descriptors = options & kMostDescriptors;
	bool askSize = (options & 0x20) != 0;
	bool oversize = (options & 0x40) != 0;
	size_t readSize = provider.ConsumeIntegral<uint16>();
	// Around the largest message: a few bytes under it to 64 KiB past it.
	size_t oversizeLength = kPortHeaderSize + kMaxPortMessageSize - 8
		+ provider.ConsumeIntegral<uint16>();
	std::vector<uint8> datagram = provider.ConsumeRemainingBytes<uint8>();
	if (oversize && datagram.size() < oversizeLength)
		datagram.resize(oversizeLength, 0);

	size_t openBefore = descriptors > 0 ? CountOpenDescriptors() : 0;
	sRound++;
	bool sent = Send(datagram, descriptors);
	std::vector<uint8> follower((const uint8*)&kFollowerCode,
		(const uint8*)&kFollowerCode + sizeof(kFollowerCode));
	follower.insert(follower.end(), (const uint8*)&sRound, (const uint8*)&sRound + sizeof(sRound));
	Check(Send(follower, 0), "a small datagram can always be sent", strerror(sSendError));

	bool isMessage = sent && datagram.size() >= kPortHeaderSize;
	size_t payload = isMessage ? datagram.size() - kPortHeaderSize : 0;
	int32 code = 0;
	if (isMessage)
		memcpy(&code, datagram.data(), sizeof(code));

	if (isMessage && payload <= kMaxPortMessageSize) {
		if (askSize) {
			ssize_t waiting = port_buffer_size_etc(sPort, B_RELATIVE_TIMEOUT, kWait);
			Check(waiting == (ssize_t)payload, "port_buffer_size gives the payload's size");
		}
		Received received = ReadOne(readSize);
		Check(received.code == code, "a message keeps its datagram's code");
		Check(received.size == (ssize_t)std::min(readSize, payload),
			"a read copies the payload up to the buffer's size");
		Check(memcmp(received.bytes.data(), datagram.data() + kPortHeaderSize,
			received.bytes.size()) == 0, "a message keeps its datagram's payload");
		Check(IsFollower(ReadOne(sizeof(sRound))), "messages keep their order");
	} else if (isMessage) {
		Check(IsFollower(ReadOne(payload)), "a datagram longer than a message is refused");
	} else {
		Check(IsFollower(ReadOne(sizeof(sRound))),
			"a datagram shorter than a code is no message");
	}
	Check(port_count(sPort) == 0, "nothing but what was sent arrives");

	if (descriptors > 0) {
		Check(CountOpenDescriptors() == openBefore,
			"descriptors passed along with a datagram are closed");
	}
	return 0;
}
