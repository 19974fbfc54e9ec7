// SPDX-License-Identifier: MIT
/*
 * An application's identity as its executable file carries it: signature,
 * file type, launch flags, version records and icons, read from its
 * resources (this implementation reads them only, and keeps no attributes).
 */
#ifndef _APP_FILE_INFO_H
#define _APP_FILE_INFO_H


#include <memory>

#include <Mime.h>
#include <NodeInfo.h>
#include <StorageDefs.h>
#include <SupportDefs.h>


class BBitmap;
class BFile;
class BResources;

namespace BPrivate {
	class AppFile;
}


enum version_kind {
	B_APP_VERSION_KIND,
	B_SYSTEM_VERSION_KIND
};


enum {
	B_DEVELOPMENT_VERSION = 0,
	B_ALPHA_VERSION,
	B_BETA_VERSION,
	B_GAMMA_VERSION,
	B_GOLDEN_MASTER_VERSION,
	B_FINAL_VERSION
};


struct version_info {
	uint32	major;
	uint32	middle;
	uint32	minor;
	uint32	variety;
	uint32	internal;
	char	short_info[64];
	char	long_info[256];
};


class BAppFileInfo : public BNodeInfo {
public:
								BAppFileInfo();
								BAppFileInfo(BFile* file);
	virtual						~BAppFileInfo();

			status_t			SetTo(BFile* file);

	// Each fails with B_ENTRY_NOT_FOUND when the file lacks the resource
	// and with a code of the kits' own (not one of the platform's) when it
	// has the wrong size; the output then stays as it was. Strings need
	// B_MIME_TYPE_LENGTH bytes of room.
	virtual	status_t			GetType(char* type) const;
			status_t			GetSignature(char* signature) const;
			status_t			GetAppFlags(uint32* flags) const;
			status_t			GetVersionInfo(version_info* info,
									version_kind kind) const;
	// The icon is found and checked, but without a BBitmap class in this
	// implementation it cannot be handed out: B_UNSUPPORTED.
	virtual	status_t			GetIcon(BBitmap* icon, icon_size which) const;

	// This implementation does not write: B_UNSUPPORTED.
	virtual	status_t			SetType(const char* type);
	virtual	status_t			SetIcon(const BBitmap* icon, icon_size which);

private:
	// The kits' reader of an executable asks for an icon's own bits, which
	// the public API hands out only inside a BBitmap.
	friend class BPrivate::AppFile;

								BAppFileInfo(const BAppFileInfo&);
			BAppFileInfo&		operator=(const BAppFileInfo&);

			status_t			_GetString(const char* name, int32 id,
									char* string) const;
			const void*			_Find(type_code type, const char* name,
									int32 id, size_t* size) const;
			const uint8*		_IconBits(icon_size which) const;

			std::unique_ptr<BResources> fResources;
};


#endif	// _APP_FILE_INFO_H
