// SPDX-License-Identifier: MIT
/*
 * The storage kit's view of resources: BResources lookups and the identity
 * items BAppFileInfo reads, on our own files and on BeOS-era ones, and what
 * BNodeInfo, which would need attributes, refuses to pretend.
 */
#include <string.h>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <AppFileInfo.h>
#include <File.h>
#include <NodeInfo.h>
#include <Resources.h>

#include <ErrorsPrivate.h>

#include "RcTestSupport.h"
#include "RdefCompiler.h"
#include "ResourceAttacher.h"
#include "ResourceWriter.h"


using namespace BPrivate;


namespace {


// Reads resource files back through BResources, BAppFileInfo and BNodeInfo and checks both the
// values and the exact error codes. Definitions are compiled to a list of items, packed into a
// block and written to a scratch file, which is then opened as a BFile for the info object; files
// from the BeOS era come ready-made from the fixtures. Many outputs are filled with a marker
// first, to show whether a call wrote to them. The same calls are also made on a plain BNodeInfo,
// which has no resources to answer from.
class AppFileInfoTest : public ::testing::Test {
protected:
	// A resource file compiled from \a text.
	std::string Compile(const std::string& name, const std::string& text)
	{
		// The checks here are not fatal, so the path is returned even if a step failed. The name
		// serves both as the source name for the compiler and as the file name in the scratch
		// folder.
		ResourceList items;
		ByteVector block;
		std::string error;
		EXPECT_EQ(compile_rdef_text(name, text, items, error), B_OK) << error;
		EXPECT_EQ(build_resource_block(items, block, error), B_OK) << error;
		std::string path = fDir.Path(name);
		EXPECT_EQ(write_resource_file(path, block, error), B_OK) << error;
		return path;
	}

	ScratchDir	fDir;
};


TEST_F(AppFileInfoTest, ThePanelsIdentity)
{
	ByteVector block;
	std::string error;
	ASSERT_EQ(build_resource_block(panel_resources(), block, error), B_OK);
	std::string path = fDir.Path("panel.rsrc");
	ASSERT_EQ(write_resource_file(path, block, error), B_OK);

	BFile file(path.c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetSignature(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.Vorlix-TavrelSettings");
	ASSERT_EQ(info.GetType(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.Be-elfexecutable");
	// Starts at a value the file does not hold, so the 0 below must have been written by the call.
	uint32 flags = 99;
	ASSERT_EQ(info.GetAppFlags(&flags), B_OK);
	EXPECT_EQ(flags, 0u);

	version_info version;
	ASSERT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), B_OK);
	EXPECT_EQ(version.major, 1u);
	EXPECT_EQ(version.middle, 0u);
	EXPECT_EQ(version.minor, 0u);
	EXPECT_EQ(version.variety, (uint32)B_FINAL_VERSION);
	EXPECT_EQ(version.internal, 0u);
	EXPECT_STREQ(version.short_info, "Tavrel Preflet");
	EXPECT_STREQ(version.long_info, "");
	ASSERT_EQ(info.GetVersionInfo(&version, B_SYSTEM_VERSION_KIND), B_OK);
	version_info zero;
	memset(&zero, 0, sizeof(zero));
	// The struct still held the application version, so zeros throughout show it was overwritten.
	// The call reports B_OK for this kind, not an error.
	EXPECT_EQ(memcmp(&version, &zero, sizeof(zero)), 0);
}


TEST_F(AppFileInfoTest, ABeOsEraFile)
{
	BFile file(fixture_path("beos/Thesaurus.rsrc").c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetSignature(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.Be.Thesaurus");
	// This file has no type item. The error belongs to that one lookup; the signature and the
	// flags are still found.
	EXPECT_EQ(info.GetType(text), B_ENTRY_NOT_FOUND);
	uint32 flags = 0;
	ASSERT_EQ(info.GetAppFlags(&flags), B_OK);
	EXPECT_EQ(flags, 1u);
	version_info version;
	ASSERT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), B_OK);
	EXPECT_STREQ(version.long_info, "Thesaurus --Scripting Sample Code");
}


TEST_F(AppFileInfoTest, ItemsOfTheWrongIdOrSizeDoNotCount)
{
	// The signature has an id that is not looked up, the flags have 3 bytes where a uint32 needs
	// 4, and the version has just 4 bytes. A wrong id counts as not there, B_ENTRY_NOT_FOUND,
	// while a wrong size counts as kBadData.
	std::string path = Compile("odd.rsrc",
		"resource(5, \"BEOS:APP_SIG\") #'MIMS' \"a/b\";\n"
		"resource(1, \"BEOS:APP_FLAGS\") #'APPF' $\"000000\";\n"
		"resource(1, \"BEOS:APP_VERSION\") #'APPV' array { $\"02000000\" };\n");
	BFile file(path.c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);
	char text[B_MIME_TYPE_LENGTH] = "unchanged";
	uint32 flags = 7;
	version_info version;
	EXPECT_EQ(info.GetSignature(text), B_ENTRY_NOT_FOUND);
	// A failed lookup leaves the caller's buffer as it was, and the same holds for the flags
	// below.
	EXPECT_STREQ(text, "unchanged");
	EXPECT_EQ(info.GetAppFlags(&flags), kBadData);
	EXPECT_EQ(flags, 7u);
	EXPECT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), kBadData);
	// The signature is not there either, so this result shows the pointer is checked before the
	// lookup.
	EXPECT_EQ(info.GetSignature(NULL), B_BAD_VALUE);

	// Not a resource file at all: every call says so.
	std::string junk = fDir.Path("junk");
	write_bytes(junk, ByteVector(64, 'j'));
	BFile junkFile(junk.c_str(), B_READ_ONLY);
	BAppFileInfo junkInfo(&junkFile);
	EXPECT_EQ(junkInfo.InitCheck(), kBadData);
	EXPECT_EQ(junkInfo.GetAppFlags(&flags), kBadData);
	EXPECT_EQ(BAppFileInfo(NULL).InitCheck(), B_BAD_VALUE);
}


TEST_F(AppFileInfoTest, ThroughItsBaseClassItReadsTheResources)
{
	ByteVector block;
	std::string error;
	ASSERT_EQ(build_resource_block(panel_resources(), block, error), B_OK);
	std::string path = fDir.Path("panel.rsrc");
	ASSERT_EQ(write_resource_file(path, block, error), B_OK);
	BFile file(path.c_str(), B_READ_ONLY);

	// Held and deleted through the base class, so GetType() and the destructor have to be virtual.
	// A plain BNodeInfo answers B_UNSUPPORTED to the same GetType().
	std::unique_ptr<BNodeInfo> info(new BAppFileInfo(&file));
	ASSERT_EQ(info->InitCheck(), B_OK);
	char type[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info->GetType(type), B_OK);
	EXPECT_STREQ(type, "application/x-vnd.Be-elfexecutable");
	// The icon is there, but cannot be handed out without a BBitmap.
	BBitmap* noBitmapClass = reinterpret_cast<BBitmap*>(type);
	EXPECT_EQ(info->GetIcon(noBitmapClass, B_LARGE_ICON), B_UNSUPPORTED);
	EXPECT_EQ(info->GetIcon(NULL, B_LARGE_ICON), B_BAD_VALUE);
	EXPECT_EQ(info->SetType("text/plain"), B_UNSUPPORTED);

	BFile thesaurus(fixture_path("beos/Thesaurus.rsrc").c_str(), B_READ_ONLY);
	BAppFileInfo beos(&thesaurus);
	EXPECT_EQ(beos.GetIcon(noBitmapClass, B_MINI_ICON), B_UNSUPPORTED);
	// Called through the base type, the lookup still reaches the resources: it reports an item
	// that is not there, not an unsupported call.
	EXPECT_EQ(static_cast<BNodeInfo&>(beos).GetType(type), B_ENTRY_NOT_FOUND);
}


TEST_F(AppFileInfoTest, NodeInfoNeverPretendsToKeepAttributes)
{
	std::string path = fDir.Path("plain");
	write_bytes(path, ByteVector(16, 'p'));
	BFile file(path.c_str(), B_READ_ONLY);
	BNodeInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);
	BNodeInfo unset;
	// An object never given a file reports B_NO_INIT, while one given a BFile that is not open
	// reports B_BAD_VALUE.
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	BFile closed;
	EXPECT_EQ(BNodeInfo(&closed).InitCheck(), B_BAD_VALUE);

	char text[B_MIME_TYPE_LENGTH];
	// Never dereferenced: no call gets that far without a BBitmap class.
	BBitmap* bitmap = reinterpret_cast<BBitmap*>(text);
	entry_ref* ref = reinterpret_cast<entry_ref*>(text);
	// Each case runs twice, on an object with a file, where the listed result is expected, and on
	// one without, where the result is B_NO_INIT.
	struct Case {
		const char*								call;
		std::function<status_t(BNodeInfo&)>		run;
		status_t								expected;
	};
	// A bad argument wins over B_UNSUPPORTED: a NULL pointer, an icon size of 24 or a verb of 1
	// gives B_BAD_VALUE even though the call could not have succeeded anyway.
	const Case kCases[] = {
		{ "GetType", [&](BNodeInfo& i) { return i.GetType(text); }, B_UNSUPPORTED },
		{ "GetType(NULL)", [&](BNodeInfo& i) { return i.GetType(NULL); },
			B_BAD_VALUE },
		{ "SetType", [&](BNodeInfo& i) { return i.SetType("text/plain"); },
			B_UNSUPPORTED },
		{ "GetIcon", [&](BNodeInfo& i) { return i.GetIcon(bitmap); }, B_UNSUPPORTED },
		{ "GetIcon(NULL)", [&](BNodeInfo& i) { return i.GetIcon(NULL); },
			B_BAD_VALUE },
		{ "GetIcon(24)", [&](BNodeInfo& i) {
			return i.GetIcon(bitmap, (icon_size)24); }, B_BAD_VALUE },
		{ "SetIcon", [&](BNodeInfo& i) { return i.SetIcon(bitmap, B_MINI_ICON); },
			B_UNSUPPORTED },
		{ "GetPreferredApp", [&](BNodeInfo& i) { return i.GetPreferredApp(text); },
			B_UNSUPPORTED },
		{ "GetPreferredApp(verb 1)", [&](BNodeInfo& i) {
			return i.GetPreferredApp(text, (app_verb)1); }, B_BAD_VALUE },
		{ "SetPreferredApp", [&](BNodeInfo& i) {
			return i.SetPreferredApp("application/x-vnd.Be-TRAK"); }, B_UNSUPPORTED },
		{ "GetAppHint", [&](BNodeInfo& i) { return i.GetAppHint(ref); },
			B_UNSUPPORTED },
		{ "GetAppHint(NULL)", [&](BNodeInfo& i) { return i.GetAppHint(NULL); },
			B_BAD_VALUE },
		{ "SetAppHint", [&](BNodeInfo& i) { return i.SetAppHint(ref); },
			B_UNSUPPORTED },
		{ "GetTrackerIcon", [&](BNodeInfo& i) { return i.GetTrackerIcon(bitmap); },
			B_UNSUPPORTED },
		{ "GetTrackerIcon(NULL)", [&](BNodeInfo& i) {
			return i.GetTrackerIcon(NULL); }, B_BAD_VALUE },
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(test.call);
		EXPECT_EQ(test.run(info), test.expected);
		// The missing file is noticed before the arguments are: GetType(NULL) gives B_NO_INIT
		// here, not B_BAD_VALUE.
		EXPECT_EQ(test.run(unset), B_NO_INIT);
	}
	// The static form has no object whose state could be checked, so only its arguments decide.
	EXPECT_EQ(BNodeInfo::GetTrackerIcon(NULL, bitmap), B_BAD_VALUE);
	EXPECT_EQ(BNodeInfo::GetTrackerIcon(ref, bitmap, B_MINI_ICON), B_UNSUPPORTED);
}


TEST_F(AppFileInfoTest, ResourcesLookups)
{
	BResources resources(fixture_path("beos/codycam.rsrc").c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);

	type_code type;
	int32 id;
	const char* name;
	size_t size;
	// This form counts through the resources of all types, from 0. An index past the end or below
	// 0 gives false.
	ASSERT_TRUE(resources.GetResourceInfo(3, &type, &id, &name, &size));
	EXPECT_EQ(type, (type_code)'MIMS');
	EXPECT_EQ(id, 1);
	EXPECT_STREQ(name, "BEOS:APP_SIG");
	// The 28 characters of the signature and its terminating NUL, which is why the loaded data can
	// be compared as a string below.
	EXPECT_EQ(size, 29u);
	EXPECT_FALSE(resources.GetResourceInfo(6, &type, &id, &name, &size));
	EXPECT_FALSE(resources.GetResourceInfo(-1, &type, &id, &name, &size));

	// Here the index counts within one type: 0 is the first 'ICON' and 1 is already past the last.
	ASSERT_TRUE(resources.GetResourceInfo((type_code)'ICON', 0, &id, &name, &size));
	EXPECT_EQ(id, 101);
	EXPECT_FALSE(resources.GetResourceInfo((type_code)'ICON', 1, &id, &name, &size));
	ASSERT_TRUE(resources.GetResourceInfo('MICN', "BEOS:M:STD_ICON", &id, &size));
	EXPECT_EQ(size, 256u);
	EXPECT_TRUE(resources.HasResource('MSGG', 1));
	EXPECT_FALSE(resources.HasResource('MSGG', 2));

	const void* data = resources.LoadResource('MIMS', "BEOS:APP_SIG", &size);
	ASSERT_NE(data, nullptr);
	EXPECT_STREQ((const char*)data, "application/x-vnd.Be.CodyCam");
	char part[8] = {};
	// Offset 12 skips "application/", and the next 7 bytes are "x-vnd.B". The array has 8 zeroed
	// bytes, so the text stays terminated.
	ASSERT_EQ(resources.ReadResource('MIMS', 1, part, 12, 7), B_OK);
	EXPECT_STREQ(part, "x-vnd.B");
	EXPECT_EQ(resources.ReadResource('MIMS', 9, part, 0, 1), B_BAD_VALUE);

	BFile file(fixture_path("beos/codycam.rsrc").c_str(), B_READ_ONLY);
	// The refused call also drops what was loaded before: the 'MSGG' item found above is gone
	// afterwards.
	EXPECT_EQ(resources.SetTo(&file, true), B_UNSUPPORTED);
	EXPECT_FALSE(resources.HasResource('MSGG', 1));
	EXPECT_EQ(resources.SetTo("/nonexistent/file"), B_BAD_VALUE);
}


// Found by the resources fuzz target: an empty resource exists, though its
// data pointer is NULL.
TEST_F(AppFileInfoTest, AnEmptyResourceIsThere)
{
	std::string path = Compile("empty.rdef", "resource(3, \"nothing\") #'LONG' $\"\";");
	BResources resources(path.c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);

	EXPECT_TRUE(resources.HasResource('LONG', 3));
	EXPECT_TRUE(resources.HasResource('LONG', "nothing"));
	EXPECT_FALSE(resources.HasResource('LONG', 4));
	// The size is what shows the empty resource here, since its data pointer cannot be told from
	// that of a failed load.
	size_t size = 99;
	resources.LoadResource('LONG', 3, &size);
	EXPECT_EQ(size, 0u);
	char byte = 'x';
	// Asking for 1 byte of an empty resource succeeds and copies nothing, so B_OK does not promise
	// that the whole buffer was filled. A resource that does not exist gives B_BAD_VALUE instead.
	EXPECT_EQ(resources.ReadResource('LONG', 3, &byte, 0, 1), B_OK);
	EXPECT_EQ(byte, 'x');
	EXPECT_EQ(resources.ReadResource('LONG', 4, &byte, 0, 1), B_BAD_VALUE);
}


}	// namespace
