// SPDX-License-Identifier: MIT
/*
 * The resources of an executable or resource file, for reading: looked up
 * by type and id, by type and name, or by their position in the file.
 */
#ifndef _RESOURCES_H
#define _RESOURCES_H


#include <memory>

#include <SupportDefs.h>


class BFile;

namespace BPrivate {
	struct ResourceData;
}


class BResources {
public:
								BResources();
	// With clobber set, BeOS would start the file's resources afresh; this
	// implementation only reads and refuses that with B_UNSUPPORTED.
								BResources(const BFile* file,
									bool clobber = false);
								BResources(const char* path,
									bool clobber = false);
	virtual						~BResources();

			status_t			SetTo(const BFile* file, bool clobber = false);
			status_t			SetTo(const char* path, bool clobber = false);
			void				Unset();
			status_t			InitCheck() const;

	// The data stays valid until the object is unset or destroyed.
			const void*			LoadResource(type_code type, int32 id,
									size_t* _size);
			const void*			LoadResource(type_code type, const char* name,
									size_t* _size);
			status_t			ReadResource(type_code type, int32 id,
									void* data, off_t offset, size_t length);

			bool				HasResource(type_code type, int32 id);
			bool				HasResource(type_code type, const char* name);

			bool				GetResourceInfo(int32 byIndex,
									type_code* typeFound, int32* idFound,
									const char** nameFound,
									size_t* lengthFound);
			bool				GetResourceInfo(type_code byType,
									int32 andIndex, int32* idFound,
									const char** nameFound,
									size_t* lengthFound);
			bool				GetResourceInfo(type_code byType, int32 andID,
									const char** nameFound,
									size_t* lengthFound);
			bool				GetResourceInfo(type_code byType,
									const char* andName, int32* idFound,
									size_t* lengthFound);

private:
								BResources(const BResources&);
			BResources&			operator=(const BResources&);

			std::unique_ptr<BPrivate::ResourceData> fData;
			status_t			fInitStatus;
};


#endif	// _RESOURCES_H
