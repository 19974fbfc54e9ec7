// SPDX-License-Identifier: MIT
/*
 * What the host says of a thread the kits did not start, in
 * /proc/<team>/task/<id>/comm and stat, behind get_thread_info() and
 * get_next_thread_info(): the process owning the thread names it as it
 * likes, and the name comes before the times in "stat". Any texts go to
 * parse_task_name() and parse_task_times(); and the first bytes become the
 * host name of this process's main thread, which the kits then read back
 * from /proc.
 *
 * The promises: a name is the text's first line, cut to 31 bytes, and
 * nothing is written past thread_info's name; times are never negative,
 * both 0 when the text holds none, and a well-formed stat line gives the
 * times its user and system fields say. Of the real thread: its name is
 * what the host keeps of the one it was given, and no name makes the kits
 * read its times from the wrong fields: they are at most the CPU time the
 * thread has used.
 */
#include <stdint.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include <OS.h>

#include "FuzzSupport.h"
#include "ThreadTable.h"


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


// The host keeps 15 bytes of a thread's name.
const size_t kHostNameLength = 15;
// The fields of a stat line after the name: the state, five signed and
// five unsigned numbers, then the user and system times in ticks.
const size_t kUserTimeField = 11;


// Digits, at most mostDigits of them, after a '-' when allowSign.
bool
IsNumber(const std::string& token, bool allowSign, size_t mostDigits)
{
	size_t start = allowSign && !token.empty() && token[0] == '-' ? 1 : 0;
	if (token.size() == start || token.size() - start > mostDigits)
		return false;
	return token.find_first_not_of("0123456789", start) == std::string::npos;
}


// The two times of a stat line whose fields are plain, read here on its
// own; false when the line is anything else.
bool
ReadPlainTimes(const std::string& stat, long long* user, long long* kernel)
{
	size_t close = stat.rfind(')');
	if (close == std::string::npos)
		return false;
	std::istringstream fields(stat.substr(close + 1));
	std::vector<std::string> tokens;
	std::string token;
	while (tokens.size() <= kUserTimeField + 1 && fields >> token)
		tokens.push_back(token);
	if (tokens.size() <= kUserTimeField + 1 || tokens[0].size() != 1)
		return false;
	// Times of up to 12 digits, which turn into microseconds exactly.
	for (size_t i = 1; i <= kUserTimeField + 1; i++) {
		if (!IsNumber(tokens[i], i <= 5, i < kUserTimeField ? 18 : 12))
			return false;
	}
	*user = atoll(tokens[kUserTimeField].c_str());
	*kernel = atoll(tokens[kUserTimeField + 1].c_str());
	return true;
}


void
CheckName(const std::string& comm)
{
	// thread_info's name, with nothing after it.
	std::unique_ptr<char[]> name(new char[B_OS_NAME_LENGTH]);
	memset(name.get(), 'x', B_OS_NAME_LENGTH);
	parse_task_name(comm.c_str(), name.get());
	size_t length = strnlen(name.get(), B_OS_NAME_LENGTH);
	Check(length < B_OS_NAME_LENGTH, "a name ends within thread_info's name");
	std::string line = comm.substr(0, comm.find_first_of(std::string("\n\0", 2)));
	Check(std::string(name.get()) == line.substr(0, B_OS_NAME_LENGTH - 1),
		"a name is the first line, cut to 31 bytes", name.get());
}


void
CheckTimes(const std::string& stat, long ticks)
{
	bigtime_t user = -1;
	bigtime_t kernel = -1;
	bool found = parse_task_times(stat.c_str(), ticks, &user, &kernel);
	Check(user >= 0 && kernel >= 0, "times are never negative",
		std::to_string(user) + " " + std::to_string(kernel));
	if (!found)
		Check(user == 0 && kernel == 0, "times a text does not hold are 0");

	long long userTicks = 0;
	long long kernelTicks = 0;
	if (ticks > 0 && ReadPlainTimes(stat.substr(0, stat.find('\0')), &userTicks,
			&kernelTicks)) {
		Check(found && user == (bigtime_t)(userTicks * 1000000 / ticks)
			&& kernel == (bigtime_t)(kernelTicks * 1000000 / ticks),
			"a plain stat line gives its times", std::to_string(user) + " "
				+ std::to_string(kernel));
	}
}


// This process's main thread under the given name, as the host keeps it
// and the kits read it back.
void
CheckRealThread(const std::string& hostName)
{
	Check(prctl(PR_SET_NAME, hostName.c_str(), 0, 0, 0) == 0, "the thread takes a name");
	thread_id self = find_thread(NULL);
	thread_info info;
	memset(&info, 'x', sizeof(info));
	Check(get_thread_info(self, &info) == B_OK, "the main thread has its info");
	struct timespec used;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
	bigtime_t usedTime = (bigtime_t)used.tv_sec * 1000000 + used.tv_nsec / 1000;

	std::string kept = hostName.substr(0, kHostNameLength);
	kept = kept.substr(0, kept.find('\n'));
	Check(strnlen(info.name, B_OS_NAME_LENGTH) < B_OS_NAME_LENGTH && kept == info.name,
		"the thread's name is what the host kept", info.name);
	Check(info.user_time >= 0 && info.kernel_time >= 0
		&& info.user_time + info.kernel_time <= usedTime,
		"the thread's times are at most its CPU time", std::to_string(info.user_time)
			+ " + " + std::to_string(info.kernel_time) + " > " + std::to_string(usedTime));
}


}	// namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	FuzzedDataProvider input(data, size);
	// Clock ticks per second: the host's, or an odd one.
	const long kTicks[] = { sysconf(_SC_CLK_TCK), 1, 1000, 0, -1 };
	long ticks = kTicks[input.ConsumeIntegralInRange<size_t>(0, 4)];
	std::string comm = input.ConsumeRandomLengthString(64);
	std::string stat = input.ConsumeRemainingBytesAsString();

	CheckName(comm);
	CheckTimes(stat, ticks);
	CheckRealThread(comm.substr(0, comm.find('\0')));
	return 0;
}
