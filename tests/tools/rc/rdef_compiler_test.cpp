// SPDX-License-Identifier: MIT
/*
 * The definition language: what each form compiles to, where each mistake
 * is reported, and that decompiled text compiles back to the same list.
 */
#include <gtest/gtest.h>

#include <ResourceFile.h>

#include "RcTestSupport.h"
#include "RdefCompiler.h"
#include "RdefDecompiler.h"
#include "ResourceWriter.h"
#include "TypeCode.h"


using namespace BPrivate;


namespace {


struct GoodCase {
	const char*	source;
	type_code	type;
	int32		id;
	const char*	name;
	ByteVector	data;
};


// googletest finds this overload by argument-dependent lookup and prints the row's source when a
// test fails; without it the report would show the raw bytes of the struct.
std::ostream&
operator<<(std::ostream& stream, const GoodCase& testCase)
{
	return stream << testCase.source;
}


class RdefGoodTest : public ::testing::TestWithParam<GoodCase> {
};


TEST_P(RdefGoodTest, CompilesTo)
{
	const GoodCase& expected = GetParam();
	ResourceList items;
	std::string error;
	ASSERT_EQ(compile_rdef_text("t.rdef", expected.source, items, error), B_OK)
		<< error;
	// Fatal, because the checks below index items[0].
	ASSERT_EQ(items.size(), 1u);
	// Both codes go through type_code_string() so that a mismatch prints as text instead of two
	// integers.
	EXPECT_EQ(type_code_string(items[0].type), type_code_string(expected.type));
	EXPECT_EQ(items[0].id, expected.id);
	EXPECT_EQ(items[0].name, expected.name);
	EXPECT_EQ(items[0].data, expected.data);
}


// Each int is cut to its low 8 bits, which lets character literals and hex values share one list.
// An empty list gives an empty vector, the expected data of a raw resource with no digits.
ByteVector
bytes(std::initializer_list<int> values)
{
	ByteVector result;
	for (int value : values)
		result.push_back((uint8)value);
	return result;
}


// Integers are expected low byte first and strings with a closing NUL, while raw data gets no
// terminator. In the enum row a is 3, b counts on to 4 and c is 4 | 8 = 12, so the resource has id
// 4 and data 12. The array row joins its elements without padding: one raw byte, "ab" with its
// NUL, two bytes for the uint16 and four for the plain 7, ten in all. Rows that give no id expect
// id 1.
INSTANTIATE_TEST_SUITE_P(Forms, RdefGoodTest, ::testing::Values(
	GoodCase{ "resource(7, \"x\") #'TEST' 0x01020304;", 'TEST', 7, "x",
		bytes({ 4, 3, 2, 1 }) },
	GoodCase{ "resource(1) 010;", 'LONG', 1, "", bytes({ 8, 0, 0, 0 }) },
	GoodCase{ "resource(1) 0b101 | 0x10;", 'LONG', 1, "", bytes({ 0x15, 0, 0, 0 }) },
	GoodCase{ "resource(1) -2;", 'LONG', 1, "", bytes({ 0xFE, 0xFF, 0xFF, 0xFF }) },
	GoodCase{ "resource(1) 0xFFFFFFFF;", 'LONG', 1, "",
		bytes({ 0xFF, 0xFF, 0xFF, 0xFF }) },
	GoodCase{ "resource(1) 'ABCD';", 'LONG', 1, "", bytes({ 'D', 'C', 'B', 'A' }) },
	GoodCase{ "enum { a = 3, b, c = b | 8 }; resource(b) c;", 'LONG', 4, "",
		bytes({ 12, 0, 0, 0 }) },
	GoodCase{ "resource(2) \"a\\tb\" \"\\x41\\101\\\"\";", 'CSTR', 2, "",
		bytes({ 'a', '\t', 'b', 'A', 'A', '"', 0 }) },
	GoodCase{ "resource(2) (uint8)255;", 'UBYT', 2, "", bytes({ 0xFF }) },
	GoodCase{ "resource(2) (int16)-2;", 'SHRT', 2, "", bytes({ 0xFE, 0xFF }) },
	GoodCase{ "resource(2) (uint64)1;", 'ULLG', 2, "", bytes({ 1, 0, 0, 0, 0, 0, 0, 0 }) },
	GoodCase{ "resource(2) (bool)true;", 'BOOL', 2, "", bytes({ 1 }) },
	GoodCase{ "resource(3) $\"0aFf\" $\"10\";", 'RAWT', 3, "", bytes({ 0x0A, 0xFF, 0x10 }) },
	GoodCase{ "resource(3) array { $\"01\", \"ab\" (uint16)2 7 };", 'RAWT', 3, "",
		bytes({ 1, 'a', 'b', 0, 2, 0, 7, 0, 0, 0 }) },
	GoodCase{ "resource(4, \"n\") (#'LEGA') \"\";", 'LEGA', 4, "n", bytes({ 0 }) },
	GoodCase{ "resource(\"only name\") #0x41424344 $\"\";", 'ABCD', 1, "only name",
		bytes({}) },
	GoodCase{ "resource app_flags B_MULTIPLE_LAUNCH | B_BACKGROUND_APP;", 'APPF', 1,
		"BEOS:APP_FLAGS", bytes({ 5, 0, 0, 0 }) },
	GoodCase{ "/* c */ resource app_signature \"a/\" // x\n \"b\";", 'MIMS', 1,
		"BEOS:APP_SIG", bytes({ 'a', '/', 'b', 0 }) },
	GoodCase{ "resource(9) app_signature \"a/b\";", 'MIMS', 9, "BEOS:APP_SIG",
		bytes({ 'a', '/', 'b', 0 }) },
	GoodCase{ "resource file_types message('abcd');", 'MSGG', 1, "BEOS:FILE_TYPES",
		empty_r5_message('abcd') },
	GoodCase{ "resource(5, \"m\") message { };", 'MSGG', 5, "m", empty_r5_message(0) }
));


// The expected text starts after the file name, as line:column and then the message. It may stop
// early, since it is only compared as a prefix.
struct BadCase {
	const char*	source;
	const char*	expected;
};


std::ostream&
operator<<(std::ostream& stream, const BadCase& testCase)
{
	return stream << testCase.source;
}


class RdefBadTest : public ::testing::TestWithParam<BadCase> {
};


TEST_P(RdefBadTest, ReportsWhere)
{
	const BadCase& bad = GetParam();
	ResourceList items;
	std::string error;
	// Only failure itself is required here; which status code comes back is left open.
	EXPECT_NE(compile_rdef_text("bad.rdef", bad.source, items, error), B_OK);
	// Searching backwards from position 0 can match only at the start of the string, so a result
	// of 0 means the error begins with this text.
	EXPECT_EQ(error.rfind(std::string("bad.rdef:") + bad.expected, 0), 0u)
		<< error;
	// This must hold even when an earlier resource was fine: in the duplicate row the first
	// definition compiles, yet nothing of it may reach the caller.
	EXPECT_TRUE(items.empty());
}


// Lines and columns count from 1. An error inside a token points at the offending character: in
// the row with the bad escape the quote is at column 13, the letter at 14 and the backslash at 15.
// An unterminated string points back at its opening quote, but a missing ';' or '}' is reported
// just past the last token. The short_info row passes 64 characters, one more than the limit it
// names.
INSTANTIATE_TEST_SUITE_P(Mistakes, RdefBadTest, ::testing::Values(
	BadCase{ "resource app_flags B_SINGLE_LAUNCH", "1:35: error: expected ';'" },
	BadCase{ "\n  resource(1) \"abc;", "2:15: error: unterminated string" },
	BadCase{ "resource(1) \"a\\q\";", "1:15: error: unknown escape" },
	BadCase{ "resource(1) $\"0g\";", "1:16: error: raw data holds hex digits" },
	BadCase{ "resource(1) $\"012\";", "1:17: error: odd number of hex digits" },
	BadCase{ "resource(1) 09;", "1:14: error: invalid digit '9'" },
	BadCase{ "resource(1) 99999999999999999999;", "1:13: error: integer too large" },
	BadCase{ "resource(1) 0x100000000;", "1:13: error: value does not fit" },
	BadCase{ "resource(1) (uint8)256;", "1:20: error: 256 does not fit in uint8" },
	BadCase{ "resource(1) (float)1;", "1:14: error: unknown type in cast" },
	BadCase{ "resource(1) 'ABCDE';", "1:13: error: a character code holds" },
	BadCase{ "resource(1) nothing;", "1:13: error: unknown symbol 'nothing'" },
	BadCase{ "resurce(1) 1;", "1:1: error: expected 'resource' or 'enum'" },
	BadCase{ "resource(1) 1;\nresource(1) 2;", "2:1: error: resource 'LONG' 1 is "
		"already defined at bad.rdef:1:1" },
	BadCase{ "enum { a, a };", "1:11: error: 'a' is already defined" },
	BadCase{ "resource large_icon $\"00\";", "1:21: error: large_icon wants 1024 bytes" },
	BadCase{ "resource mini_icon array {\n $\"00\"", "2:7: error: unterminated array" },
	BadCase{ "resource app_signature 1;", "1:24: error: app_signature wants a string" },
	BadCase{ "resource app_version { bogus = 1 };", "1:24: error: app_version has no "
		"field 'bogus'" },
	BadCase{ "resource app_version { major = 1, major = 2 };", "1:35: error: "
		"app_version field 'major' given twice" },
	BadCase{ "resource app_version { short_info = \"12345678901234567890123456789012"
		"34567890123456789012345678901234\" };", "1:37: error: short_info is longer "
		"than 63 bytes" },
	BadCase{ "resource file_types message { \"types\" = \"a/b\" };", "1:31: error: "
		"messages with fields are not supported" },
	BadCase{ "resource(1, \"a\\000b\") 1;", "1:13: error: a resource name cannot hold a NUL" },
	BadCase{ "resource(1) 1; /* open", "1:16: error: unterminated comment" },
	BadCase{ "resource(1) @;", "1:13: error: unexpected character '@'" },
	BadCase{ "#include \"no-such-file.rdef\"", "1:10: error: cannot open" }
));


TEST(RdefIncludeTest, IncludedFilesReportTheirOwnPositions)
{
	ScratchDir dir;
	std::string error;
	// The stray character is the second one on the second line, hence the 2:2 expected below.
	write_bytes(dir.Path("part.rdef"), ByteVector({ '\n', ' ', '?' }));
	std::string main = "#include \"part.rdef\"\n";
	write_bytes(dir.Path("main.rdef"), ByteVector(main.begin(), main.end()));
	ResourceList items;
	EXPECT_NE(compile_rdef_file(dir.Path("main.rdef"), items, error), B_OK);
	// The whole message is compared, so it must carry the path of the included file and not that
	// of main.rdef.
	EXPECT_EQ(error, dir.Path("part.rdef") + ":2:2: error: unexpected character '?'");

	// A file that includes itself stops at a depth limit instead of looping.
	std::string loop = "#include \"loop.rdef\"\n";
	write_bytes(dir.Path("loop.rdef"), ByteVector(loop.begin(), loop.end()));
	EXPECT_NE(compile_rdef_file(dir.Path("loop.rdef"), items, error), B_OK);
	EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}


TEST(RdefRoundTripTest, DecompiledTextCompilesToTheSameResources)
{
	// The panel's own block must come back byte for byte; the BeOS-era files
	// resource for resource.
	std::vector<std::pair<std::string, ResourceList>> cases;
	cases.emplace_back("panel", panel_resources());
	// An empty list goes in first, and the compiler then fills it in place through cases.back().
	cases.emplace_back("test app", ResourceList());
	std::string error;
	ASSERT_EQ(compile_rdef_file(fixture_path("TestApp.rdef"), cases.back().second,
		error), B_OK) << error;
	for (const char* file : { "Thesaurus.rsrc", "codycam.rsrc" }) {
		ByteVector bytes = read_bytes(fixture_path(std::string("beos/") + file));
		ResourceList items;
		ResourceFileInfo info;
		ASSERT_EQ(read_resources(bytes, items, info, error), B_OK) << error;
		cases.emplace_back(file, items);
	}

	for (const auto& [label, items] : cases) {
		SCOPED_TRACE(label);
		// The label doubles as the file name, so a compile error names the case, and the generated
		// text is printed with it.
		std::string text = decompile_rdef(label, items);
		ResourceList back;
		ASSERT_EQ(compile_rdef_text(label, text, back, error), B_OK)
			<< error << "\n" << text;
		EXPECT_EQ(back, items);
		ByteVector first;
		ByteVector second;
		// Every case gets this second check: both lists are built into blocks, which must match
		// byte for byte. The blocks compared are freshly built ones, not the bytes of the original
		// files.
		ASSERT_EQ(build_resource_block(items, first, error), B_OK);
		ASSERT_EQ(build_resource_block(back, second, error), B_OK);
		EXPECT_EQ(first, second);
	}
}


}	// namespace
