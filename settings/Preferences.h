// SPDX-License-Identifier: MIT
/*
 * Every setting of the panel, kept in the settings file "Tavrel" in the
 * user's settings directory. Constructing the record loads the file and
 * destroying it saves the file; nothing here reports an error.
 */
#ifndef PREFERENCES_H
#define PREFERENCES_H


#include <Point.h>
#include <SupportDefs.h>


class BFile;


struct Preferences {
							Preferences();
							~Preferences();

	// The settings file opened with openMode, or NULL when it cannot be
	// opened. The caller deletes the file, which closes it.
			BFile*			OpenFile(uint32 openMode);

	// The defaults, then the file over them.
			void			Load();
	// All five fields, from the file's first byte on. The file is not cut
	// short: bytes after the 21st stay as they are.
			void			Save();

	// In memory only; the next save takes it to the file.
			void			SetWindowCorner(BPoint corner);
			void			SetToDefault();
			void			Update();

			uint32			fToggleMask;
			uint32			fSecondWord;
			uint8			fEnable;
			float			fAcceleration;
			BPoint			fWindowCorner;
};


#endif	// PREFERENCES_H
