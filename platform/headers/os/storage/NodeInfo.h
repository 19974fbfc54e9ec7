// SPDX-License-Identifier: MIT
/*
 * The file type information of a node: its MIME type, its icons, its
 * preferred application and the hint where that application lives, which
 * the platform keeps in the node's attributes.
 */
#ifndef _NODE_INFO_H
#define _NODE_INFO_H


#include <Mime.h>
#include <SupportDefs.h>


class BBitmap;
class BNode;
struct entry_ref;


class BNodeInfo {
public:
								BNodeInfo();
								BNodeInfo(BNode* node);
	virtual						~BNodeInfo();

	// The node is not owned and must outlive this object.
			status_t			SetTo(BNode* node);
			status_t			InitCheck() const;

	// This implementation keeps no attributes: once the object and the
	// arguments are found valid, each of these fails with B_UNSUPPORTED.
	virtual	status_t			GetType(char* type) const;
	virtual	status_t			SetType(const char* type);
	virtual	status_t			GetIcon(BBitmap* icon,
									icon_size which = B_LARGE_ICON) const;
	virtual	status_t			SetIcon(const BBitmap* icon,
									icon_size which = B_LARGE_ICON);

			status_t			GetPreferredApp(char* signature,
									app_verb verb = B_OPEN) const;
			status_t			SetPreferredApp(const char* signature,
									app_verb verb = B_OPEN);
			status_t			GetAppHint(entry_ref* ref) const;
			status_t			SetAppHint(const entry_ref* ref);

			status_t			GetTrackerIcon(BBitmap* icon,
									icon_size which = B_LARGE_ICON) const;
	static	status_t			GetTrackerIcon(const entry_ref* ref,
									BBitmap* icon,
									icon_size which = B_LARGE_ICON);

private:
	friend class BAppFileInfo;

								BNodeInfo(const BNodeInfo&);
			BNodeInfo&			operator=(const BNodeInfo&);

			BNode*				fNode;
			status_t			fStatus;
};


#endif	// _NODE_INFO_H
