// SPDX-License-Identifier: MIT
#include "Preferences.h"

#include <memory>
#include <new>

#include <Directory.h>
#include <File.h>
#include <FindDirectory.h>
#include <Path.h>

#include "PreferencesFormat.h"


static PreferencesValues
values_of(const Preferences& record)
{
	PreferencesValues values;
	values.fToggleMask = record.fToggleMask;
	values.fSecondWord = record.fSecondWord;
	values.fEnable = record.fEnable;
	values.fAcceleration = record.fAcceleration;
	values.fWindowCorner = record.fWindowCorner;
	return values;
}


static void
set_values(Preferences& record, const PreferencesValues& values)
{
	record.fToggleMask = values.fToggleMask;
	record.fSecondWord = values.fSecondWord;
	record.fEnable = values.fEnable;
	record.fAcceleration = values.fAcceleration;
	record.fWindowCorner = values.fWindowCorner;
}


// #pragma mark -


Preferences::Preferences()
{
	Load();
}


Preferences::~Preferences()
{
	Save();
}


BFile*
Preferences::OpenFile(uint32 openMode)
{
	// A failed lookup leaves the path unset, and then the directory and the
	// file cannot be opened either: one test at the end covers all three.
	BPath path;
	find_directory(B_USER_SETTINGS_DIRECTORY, &path, false, NULL);
	BDirectory directory(path.Path());

	BFile* file = new(std::nothrow) BFile(&directory, kPreferencesFileName, openMode);
	if (file == NULL || file->InitCheck() != B_OK) {
		delete file;
		return NULL;
	}
	return file;
}


void
Preferences::Load()
{
	SetToDefault();

	std::unique_ptr<BFile> file(OpenFile(B_READ_ONLY));
	if (file == NULL)
		return;

	// One read of the whole file: a file shorter than the record stops it
	// early, and then the fields come out exactly as if each had been read
	// on its own.
	uint8 bytes[kPreferencesFileSize];
	ssize_t bytesRead = file->Read(bytes, sizeof(bytes));

	PreferencesValues values = values_of(*this);
	DecodePreferences(bytes, bytesRead > 0 ? (size_t)bytesRead : 0, values);
	set_values(*this, values);
}


void
Preferences::Save()
{
	std::unique_ptr<BFile> file(OpenFile(B_WRITE_ONLY | B_CREATE_FILE));
	if (file == NULL)
		return;

	uint8 bytes[kPreferencesFileSize];
	EncodePreferences(values_of(*this), bytes);
	file->Write(bytes, sizeof(bytes));
}


void
Preferences::SetWindowCorner(BPoint corner)
{
	fWindowCorner = corner;
}


void
Preferences::SetToDefault()
{
	fToggleMask = kDefaultToggleMask;
	fSecondWord = kDefaultSecondWord;
	fEnable = kDefaultEnable;
	fAcceleration = kDefaultAcceleration;
	fWindowCorner = kDefaultWindowCorner;
}


void
Preferences::Update()
{
	Load();
}
