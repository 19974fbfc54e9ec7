// SPDX-License-Identifier: MIT
/*
 * The platform keeps all of this in a node's attributes, which the storage
 * kit here does not have. Every call still checks what it is given (the
 * object first, then the arguments), so that a caller learns of its own
 * mistakes before it learns that the kit cannot help. A setter's NULL is
 * left alone: it may well mean "remove", which is unsupported all the same.
 */
#include <NodeInfo.h>

#include <Node.h>


namespace {


bool
valid_icon_size(icon_size which)
{
	return which == B_LARGE_ICON || which == B_MINI_ICON;
}


}	// namespace


BNodeInfo::BNodeInfo()
	:
	fNode(NULL),
	fStatus(B_NO_INIT)
{
}


BNodeInfo::BNodeInfo(BNode* node)
	:
	fNode(NULL),
	fStatus(B_NO_INIT)
{
	SetTo(node);
}


BNodeInfo::~BNodeInfo()
{
}


status_t
BNodeInfo::SetTo(BNode* node)
{
	fNode = NULL;
	if (node == NULL || node->InitCheck() != B_OK)
		return fStatus = B_BAD_VALUE;
	fNode = node;
	return fStatus = B_OK;
}


status_t
BNodeInfo::InitCheck() const
{
	return fStatus;
}


status_t
BNodeInfo::GetType(char* type) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (type == NULL)
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::SetType(const char*)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (icon == NULL || !valid_icon_size(which))
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::SetIcon(const BBitmap*, icon_size which)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (!valid_icon_size(which))
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::GetPreferredApp(char* signature, app_verb verb) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (signature == NULL || verb != B_OPEN)
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::SetPreferredApp(const char*, app_verb verb)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (verb != B_OPEN)
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::GetAppHint(entry_ref* ref) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (ref == NULL)
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::SetAppHint(const entry_ref*)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::GetTrackerIcon(BBitmap* icon, icon_size which) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (icon == NULL || !valid_icon_size(which))
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}


status_t
BNodeInfo::GetTrackerIcon(const entry_ref* ref, BBitmap* icon, icon_size which)
{
	if (ref == NULL || icon == NULL || !valid_icon_size(which))
		return B_BAD_VALUE;
	return B_UNSUPPORTED;
}
