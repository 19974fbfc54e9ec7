// SPDX-License-Identifier: MIT
#include <Volume.h>

#include <stdio.h>
#include <sys/sysmacros.h>


// Represents a mounted file system by its device number. SetTo() accepts a number only if it
// appears in the mount table at that moment; later unmounting is not noticed. On failure the
// device stays kNoDevice and the status tells why.
static const dev_t kNoDevice = (dev_t)-1;


// Whether a file system with this device number is mounted.
static bool
device_is_mounted(dev_t device)
{
	FILE* mounts = fopen("/proc/self/mountinfo", "re");
	if (mounts == NULL)
		return false;

	bool found = false;
	unsigned int major;
	unsigned int minor;
	char line[4096];
	while (!found && fgets(line, sizeof(line), mounts) != NULL) {
		// The third field is the device: a line starting "36 35 98:0" yields major 98 and minor 0.
		// Lines that do not fit are skipped.
		if (sscanf(line, "%*d %*d %u:%u", &major, &minor) == 2)
			found = makedev(major, minor) == device;
	}
	fclose(mounts);
	return found;
}


// #pragma mark -


BVolume::BVolume()
	:
	fDevice(kNoDevice),
	fStatus(B_NO_INIT)
{
}


BVolume::BVolume(dev_t device)
	:
	fDevice(kNoDevice),
	fStatus(B_NO_INIT)
{
	SetTo(device);
}


BVolume::BVolume(const BVolume& other)
	:
	fDevice(other.fDevice),
	fStatus(other.fStatus)
{
}


BVolume::~BVolume()
{
}


status_t
BVolume::InitCheck() const
{
	return fStatus;
}


status_t
BVolume::SetTo(dev_t device)
{
	Unset();
	if (!device_is_mounted(device))
		return fStatus = B_ENTRY_NOT_FOUND;

	fDevice = device;
	return fStatus = B_OK;
}


void
BVolume::Unset()
{
	fDevice = kNoDevice;
	fStatus = B_NO_INIT;
}


dev_t
BVolume::Device() const
{
	return fDevice;
}


BVolume&
BVolume::operator=(const BVolume& other)
{
	fDevice = other.fDevice;
	fStatus = other.fStatus;
	return *this;
}


// Only devices are compared, so two unset volumes are equal whatever their status.
bool
BVolume::operator==(const BVolume& other) const
{
	return fDevice == other.fDevice;
}


bool
BVolume::operator!=(const BVolume& other) const
{
	return !(*this == other);
}
