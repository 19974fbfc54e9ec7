// SPDX-License-Identifier: MIT
/*
 * The file is read once, by BAppFileInfo. Only when that fails is it read
 * again, by the same reader, to put the reason into words for the note the
 * application kit prints.
 */
#include <AppFile.h>

#include <ResourceFile.h>


namespace BPrivate {


AppFile::AppFile(const char* path)
	:
	fStatus(B_NO_INIT)
{
	fStatus = open_resource_file(path, fFile, fFailure);
	if (fStatus != B_OK)
		return;
	fStatus = fInfo.SetTo(&fFile);
	if (fStatus == B_OK)
		return;

	ResourceList items;
	ResourceFileInfo info;
	if (read_resources(fFile, items, info, fFailure) == B_OK)
		fFailure = "status " + std::to_string(fStatus);
}


status_t
AppFile::GetStat(struct stat* st) const
{
	return fFile.GetStat(st);
}


const uint8*
AppFile::IconBits(icon_size which) const
{
	return fInfo._IconBits(which);
}


const AppFile&
AppFile::Running()
{
	static const AppFile sRunning("/proc/self/exe");
	return sRunning;
}


}	// namespace BPrivate
