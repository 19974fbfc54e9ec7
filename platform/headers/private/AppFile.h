// SPDX-License-Identifier: MIT
/*
 * An application's executable file as the kits read it: opened once, its
 * resources read once through BAppFileInfo, and asked for what the kits
 * need of it: the identity (signature, launch flags) and the icon.
 */
#ifndef _APP_FILE_H
#define _APP_FILE_H


#include <sys/stat.h>

#include <string>

#include <AppFileInfo.h>
#include <File.h>


namespace BPrivate {


class AppFile {
public:
	explicit					AppFile(const char* path);

	// B_OK once the file is open and its resources were read.
			status_t			InitCheck() const { return fStatus; }
	// The reader's own words for what InitCheck() reports; "" for B_OK.
			const std::string&	Failure() const { return fFailure; }

			const BAppFileInfo&	Info() const { return fInfo; }
	// Of the open file, so also when its resources could not be read.
			status_t			GetStat(struct stat* st) const;

	//!	The B_CMAP8 bits of the large or mini icon, \a which squared of
	//!	them, valid as long as this object; NULL when the file has no such
	//!	icon of that size.
			const uint8*		IconBits(icon_size which) const;

	//!	The running executable, opened on the first call and kept for the
	//!	life of the process: it does not change under a running program,
	//!	and every kit that asks about it then shares one reading.
	static	const AppFile&		Running();

private:
								AppFile(const AppFile&);
			AppFile&			operator=(const AppFile&);

			BFile				fFile;
			BAppFileInfo		fInfo;
			status_t			fStatus;
			std::string			fFailure;
};


}	// namespace BPrivate


#endif	// _APP_FILE_H
