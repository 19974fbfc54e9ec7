// SPDX-License-Identifier: MIT
/*
 * Any bytes as a file that may carry resources (an ELF executable, a
 * standalone .rsrc, a PowerPC resource file), read by the storage kit's
 * resource reader: from memory, from the file as be-listres and be-rc read
 * it (open_resource_file, positioned reads), and by BResources,
 * BAppFileInfo, AppFile (an executable's identity and icons) and the window
 * icon lookup, which must all see the list the reader gives. What reads is
 * listed and described as be-listres prints it, and goes round through the
 * block writer and through definitions unchanged.
 */
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <AppFile.h>
#include <AppFileInfo.h>
#include <AppIcon.h>
#include <File.h>
#include <Resources.h>

#include "FuzzSupport.h"
#include "ResourceFile.h"
#include "ResourceLister.h"
#include "ResourceRoundTrip.h"


using namespace BPrivate;
using FuzzSupport::Check;


namespace {


std::string sFile;


void
WriteFile(const uint8_t* data, size_t size)
{
	int fd = open(sFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	Check(fd >= 0, "the scratch file can be written");
	Check(write(fd, data, size) == (ssize_t)size, "the scratch file takes the input");
	close(fd);
}


// BResources by path maps the file; by BFile it reads it. Both must list
// what the reader lists, in its order.
void
CheckResourcesObject(BResources& resources, status_t readStatus,
	const ResourceList& items)
{
	Check((resources.InitCheck() == B_OK) == (readStatus == B_OK),
		"BResources opens exactly the files the reader reads");
	if (readStatus != B_OK)
		return;
	for (size_t i = 0; i <= items.size(); i++) {
		type_code type = 0;
		int32 id = 0;
		const char* name = NULL;
		size_t length = 0;
		bool found = resources.GetResourceInfo((int32)i, &type, &id, &name, &length);
		Check(found == (i < items.size()), "BResources has the reader's resources");
		if (!found)
			break;
		const ResourceItem& item = items[i];
		Check(type == item.type && id == item.id && name == item.name
			&& length == item.data.size(), "BResources lists as the reader does");
		Check(resources.HasResource(type, id), "BResources has every listed resource");
		// A lookup finds the first resource of that type and id.
		size_t first = 0;
		while (items[first].type != type || items[first].id != id)
			first++;
		size_t loadedLength = 0;
		const uint8* loaded = (const uint8*)resources.LoadResource(type, id, &loadedLength);
		Check(loadedLength == items[first].data.size()
			&& (loadedLength == 0 || memcmp(loaded, items[first].data.data(), loadedLength) == 0),
			"a listed resource loads with the reader's bytes");
	}
}


void
CheckAppFileInfo()
{
	BFile file(sFile.c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	char text[B_MIME_TYPE_LENGTH + 1];
	uint32 flags;
	version_info version;
	if (info.GetSignature(text) == B_OK)
		Check(strlen(text) < B_MIME_TYPE_LENGTH, "a signature fits its buffer");
	if (info.GetType(text) == B_OK)
		Check(strlen(text) < B_MIME_TYPE_LENGTH, "a file type fits its buffer");
	info.GetAppFlags(&flags);
	for (version_kind kind : {B_APP_VERSION_KIND, B_SYSTEM_VERSION_KIND}) {
		if (info.GetVersionInfo(&version, kind) == B_OK) {
			Check(strnlen(version.short_info, sizeof(version.short_info))
				< sizeof(version.short_info), "version texts end in a NUL");
			Check(strnlen(version.long_info, sizeof(version.long_info))
				< sizeof(version.long_info), "version texts end in a NUL");
		}
	}
}


}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
	sFile = FuzzSupport::MakePrivateRoot("resources") + "/fuzz.rsrc";
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	ResourceList items;
	ResourceFileInfo info;
	std::string error;
	status_t status = read_resources(data, size, items, info, error);
	if (status != B_OK)
		Check(!error.empty(), "a file the reader refuses comes with a reason");
	else {
		list_resources("fuzz.rsrc", items, info, true);
		list_resources("fuzz.rsrc", items, info, false);
		FuzzSupport::CheckResourceRoundTrips(items);
	}

	WriteFile(data, size);
	BFile input;
	ResourceList fromFile;
	if (open_resource_file(sFile.c_str(), input, error) == B_OK) {
		status_t fileStatus = read_resources(input, fromFile, info, error);
		Check(fileStatus == status && fromFile == items,
			"a file reads as its bytes in memory do");
	}
	BResources mapped(sFile.c_str());
	CheckResourcesObject(mapped, status, items);
	BFile file(sFile.c_str(), B_READ_ONLY);
	BResources read(&file);
	CheckResourcesObject(read, status, items);
	CheckAppFileInfo();

	AppFile appFile(sFile.c_str());
	if (appFile.InitCheck() == B_OK) {
		for (icon_size which : {B_LARGE_ICON, B_MINI_ICON}) {
			// The sanitizer checks that all of the icon is there.
			const uint8* bits = appFile.IconBits(which);
			if (bits != NULL)
				std::vector<uint8>(bits, bits + (size_t)which * which);
		}
	} else
		Check(!appFile.Failure().empty(), "a file the kits cannot read comes with a reason");

	AppIcon icon;
	if (read_app_icon(sFile.c_str(), icon) == B_OK) {
		Check((icon.size == 32 || icon.size == 16)
			&& icon.pixels.size() == (size_t)icon.size * icon.size,
			"an icon is 32 or 16 pixels square");
	}
	return 0;
}
