// SPDX-License-Identifier: MIT
/*
 * be-rc and be-listres as a developer runs them: exit statuses, messages,
 * outputs that are either complete or untouched, and files far larger than
 * the memory they are listed with.
 */
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <png.h>

#include <ResourceFile.h>

#include "RcTestSupport.h"
#include "ResourceWriter.h"
#include "Subprocess.h"


using namespace BPrivate;


namespace {


// Runs the two command-line tools as child processes on fixtures and on files written to a scratch
// folder, then checks exit status, printed text and the files left behind. Most tests go through
// run_command; the huge-file test drives Subprocess itself because it also needs the peak memory.
// Expected resource files are built in this process with build_resource_block, so the tool is held
// to the same bytes as the library. Throughout, status 1 stands for input that could not be used
// and 2 for wrong arguments.
class ToolsTest : public ::testing::Test {
protected:
	std::string Text(const std::string& name, const std::string& text)
	{
		// The bytes are written without a closing NUL, and an existing file of that name is
		// replaced. Returning the path lets a call stand directly in an argument list.
		std::string path = fDir.Path(name);
		write_bytes(path, ByteVector(text.begin(), text.end()));
		return path;
	}

	ScratchDir	fDir;
};


TEST_F(ToolsTest, RcWritesAResourceFile)
{
	std::string output = fDir.Path("panel.rsrc");
	CommandResult result = run_command({ RC_TOOL, "-o", output,
		source_path("app/TavrelSettings.rdef") });
	ASSERT_EQ(result.exitStatus, 0) << result.output;
	EXPECT_EQ(result.output, "");

	ByteVector block;
	std::string error;
	ASSERT_EQ(build_resource_block(panel_resources(), block, error), B_OK);
	// A resource file is these four bytes followed by the block, which is why the reader reports
	// the block at offset 4.
	ByteVector expected = { 'R', 'S', 0, 0 };
	expected.insert(expected.end(), block.begin(), block.end());
	EXPECT_EQ(read_bytes(output), expected);
}


TEST_F(ToolsTest, RcFailureLeavesTheOutputAlone)
{
	std::string output = Text("out.rsrc", "previous");
	std::string bad = Text("bad.rdef", "resource app_flags B_SINGLE_LAUNCH;\n"
		"resource app_version { major = x };\n");
	CommandResult result = run_command({ RC_TOOL, "-o", output, bad });
	EXPECT_EQ(result.exitStatus, 1);
	EXPECT_EQ(result.output, bad + ":2:32: error: unknown symbol 'x'\n");
	EXPECT_EQ(read_bytes(output), ByteVector({ 'p', 'r', 'e', 'v', 'i', 'o', 'u',
		's' }));

	// The output still holds the 8 characters of "previous", which is no program to attach to.
	// This time the definitions are good and the target is what fails.
	result = run_command({ RC_TOOL, "--attach", "-o", output,
		source_path("app/TavrelSettings.rdef") });
	EXPECT_EQ(result.exitStatus, 1);
	EXPECT_NE(result.output.find("not an ELF file"), std::string::npos)
		<< result.output;
	EXPECT_EQ(read_bytes(output).size(), 8u);

	EXPECT_EQ(run_command({ RC_TOOL }).exitStatus, 2);
	EXPECT_EQ(run_command({ RC_TOOL, "--bogus", bad }).exitStatus, 2);
}


TEST_F(ToolsTest, ListresListsBeOsEraFiles)
{
	struct Case {
		const char*	file;
		std::vector<std::string> lines;
	};
	// Each string is searched for on its own, so the order of the lines is not checked. Strings
	// with a line break in them do tie an entry to the decoded text below it.
	const Case kCases[] = {
		{ "Thesaurus.rsrc", {
			"5 resources, info table at 0xf77 (195 bytes), checksum 0xAECC288D\n",
			"'ICON'       101      1024  \"BEOS:L:STD_ICON\"\n",
			"'MICN'       101       256  \"BEOS:M:STD_ICON\"\n",
			"'MIMS'         1        31  \"BEOS:APP_SIG\"\n"
				"        = \"application/x-vnd.Be.Thesaurus\"\n",
			"'APPV'         1       680  \"BEOS:APP_VERSION\"\n"
				"        app version 1.0.0 development/1, short \"Thesaurus\", "
				"long \"Thesaurus --Scripting Sample Code\"\n",
			"'APPF'         1         4  \"BEOS:APP_FLAGS\"\n"
				"        flags 0x00000001: B_MULTIPLE_LAUNCH\n" } },
		{ "codycam.rsrc", {
			"checksum 0xC3E11634\n",
			"'MSGG'         1        18  \"BEOS:FILE_TYPES\"\n"
				"        R5 message, what 0x00000000, 0 field(s)\n",
			"'MIMS'         1        29  \"BEOS:APP_SIG\"\n"
				"        = \"application/x-vnd.Be.CodyCam\"\n",
			"short \"1.0d1\"",
			"flags 0x00000000: B_SINGLE_LAUNCH\n" } },
	};
	for (const Case& listing : kCases) {
		SCOPED_TRACE(listing.file);
		CommandResult result = run_command({ LISTRES_TOOL,
			fixture_path(std::string("beos/") + listing.file) });
		ASSERT_EQ(result.exitStatus, 0) << result.output;
		for (const std::string& line : listing.lines)
			EXPECT_NE(result.output.find(line), std::string::npos) << line;
	}
}


TEST_F(ToolsTest, ListresRefusesCorruptFiles)
{
	ByteVector bytes = read_bytes(fixture_path("beos/codycam.rsrc"));
	// The info table is the last thing in the file, so losing a single byte is enough to damage
	// it.
	bytes.resize(bytes.size() - 1);
	std::string cut = fDir.Path("cut.rsrc");
	write_bytes(cut, bytes);
	std::string junk = Text("junk", "just some text\n");

	// The two bad files come first, so the third is listed only if the tool goes on after an
	// error. The status must still be 1 at the end.
	CommandResult result = run_command({ LISTRES_TOOL, cut, junk,
		fixture_path("beos/Thesaurus.rsrc") });
	EXPECT_EQ(result.exitStatus, 1);
	EXPECT_NE(result.output.find("be-listres: " + cut + ": info table"),
		std::string::npos) << result.output;
	EXPECT_NE(result.output.find("be-listres: " + junk + ": neither an ELF file"),
		std::string::npos) << result.output;
	// The good file among them is still listed.
	EXPECT_NE(result.output.find("checksum 0xAECC288D"), std::string::npos);
}


// A PNG read back as 8-bit RGBA; no pixels when it cannot be read.
struct RgbaImage {
	uint32				width = 0;
	uint32				height = 0;
	std::vector<uint8>	pixels;
};


RgbaImage
read_png(const std::string& path)
{
	RgbaImage result;
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, path.c_str()))
		return result;
	// The format has to be set before PNG_IMAGE_SIZE is used, since the buffer size depends on it:
	// a 16x16 image takes 16 * 16 * 4 = 1024 bytes. libpng converts the pixels to this format as
	// it reads.
	image.format = PNG_FORMAT_RGBA;
	std::vector<uint8> pixels(PNG_IMAGE_SIZE(image));
	if (!png_image_finish_read(&image, NULL, pixels.data(), 0, NULL))
		return result;
	// The size is filled in only after the pixels were read, so a failed read shows as 0x0 and
	// stops the caller before it indexes an empty vector.
	result.width = image.width;
	result.height = image.height;
	result.pixels = std::move(pixels);
	return result;
}


// Every size is the icon it is made of, each of its pixels a square of
// factor x factor pixels of exactly the colour the icon's own export has.
TEST_F(ToolsTest, ListresWritesAnIconAsPngAtAnySize)
{
	struct Case {
		int32	size;
		int32	source;
	};
	// Multiples of 32 are made from the 32x32 icon and the other sizes from the 16x16 one: 64 is
	// 32 doubled, while 48 and 80 are 16 times 3 and 5.
	const Case kCases[] = {
		{ 16, 16 }, { 32, 32 }, { 48, 16 }, { 64, 32 }, { 80, 16 }, { 128, 32 },
		{ 512, 32 },
	};
	const std::string codycam = fixture_path("beos/codycam.rsrc");
	for (const Case& test : kCases) {
		SCOPED_TRACE(test.size);
		std::string source = fDir.Path("source.png");
		std::string output = fDir.Path("icon.png");
		// The icon's own size is exported first by the same tool and serves as the reference for
		// the scaled one.
		for (const auto& [size, path] : { std::pair(test.source, source),
				std::pair(test.size, output) }) {
			CommandResult result = run_command({ LISTRES_TOOL, "--icon-png",
				std::to_string(size), path, codycam });
			ASSERT_EQ(result.exitStatus, 0) << result.output;
			EXPECT_EQ(result.output, "");
		}
		// The signature, then the header chunk: 8 bits, RGBA.
		ByteVector png = read_bytes(output);
		// 33 bytes are the 8-byte signature and the 25-byte header chunk. The raw bytes are
		// checked because read_png turns any PNG into 8-bit RGBA and would hide a different format
		// in the file.
		ASSERT_GE(png.size(), 33u);
		EXPECT_EQ(ByteVector(png.begin(), png.begin() + 8),
			ByteVector({ 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' }));
		EXPECT_EQ(ByteVector(png.begin() + 12, png.begin() + 16),
			ByteVector({ 'I', 'H', 'D', 'R' }));
		EXPECT_EQ(ByteVector(png.begin() + 24, png.begin() + 26), ByteVector({ 8, 6 }));

		RgbaImage small = read_png(source);
		RgbaImage large = read_png(output);
		// These have to stop the test on a mismatch, as the loops below index both pixel arrays by
		// the expected sizes.
		ASSERT_EQ(small.width, (uint32)test.source);
		ASSERT_EQ(small.height, (uint32)test.source);
		ASSERT_EQ(large.width, (uint32)test.size);
		ASSERT_EQ(large.height, (uint32)test.size);
		const int32 factor = test.size / test.source;
		int wrong = 0;
		for (int32 y = 0; y < test.size; y++) {
			for (int32 x = 0; x < test.size; x++) {
				// With size 80 the factor is 5, so pixel x 7, y 12 must match x 1, y 2 of the
				// source, which starts at byte (2 * 16 + 1) * 4 = 132.
				const uint8* pixel = &large.pixels[((size_t)y * test.size + x) * 4];
				const uint8* original = &small.pixels[((size_t)(y / factor) * test.source
					+ x / factor) * 4];
				// Mismatches are counted and checked once, since a wrong 512x512 image could
				// otherwise report 262144 failures.
				wrong += memcmp(pixel, original, 4) != 0;
			}
		}
		EXPECT_EQ(wrong, 0);
	}
}


TEST_F(ToolsTest, ListresIconFailureLeavesTheOutputAlone)
{
	struct Case {
		std::vector<std::string>	arguments;
		int							exitStatus;
		std::string					message;
	};
	const std::string codycam = fixture_path("beos/codycam.rsrc");
	const std::string missing = fDir.Path("missing");
	const std::string badSize = "--icon-png takes a multiple of 16 from 16 to 512, not ";
	// OUT stands for the output path and is replaced when the arguments are put together.
	// 4294967312 is 2^32 + 16, which would pass as 16 if it were cut to 32 bits, and 528 is a
	// multiple of 16 but above the limit. For 128 and 48 the message names the icon that would
	// have been scaled, 32x32 or 16x16.
	const Case kCases[] = {
		{ { "24", "OUT", codycam }, 2, badSize + "24" },
		{ { "0", "OUT", codycam }, 2, badSize + "0" },
		{ { "8", "OUT", codycam }, 2, badSize + "8" },
		{ { "528", "OUT", codycam }, 2, badSize + "528" },
		{ { "4294967312", "OUT", codycam }, 2, badSize + "4294967312" },
		{ { "+16", "OUT", codycam }, 2, badSize + "+16" },
		{ { "16px", "OUT", codycam }, 2, badSize + "16px" },
		{ { "", "OUT", codycam }, 2, badSize + "\n" },
		{ { "32", "OUT", RC_TEST_APP }, 1, RC_TEST_APP + std::string(": no 32x32 icon") },
		{ { "128", "OUT", RC_TEST_APP }, 1, RC_TEST_APP + std::string(": no 32x32 icon") },
		{ { "48", "OUT", RC_TEST_APP }, 1, RC_TEST_APP + std::string(": no 16x16 icon") },
		{ { "16", "OUT", missing }, 1, missing + ": " },
		{ { "16", "OUT", codycam, codycam }, 2, "usage: be-listres" },
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(test.message);
		// Written anew for each case, so that an output damaged by one case cannot affect the
		// next.
		std::string output = Text("out.png", "previous");
		std::vector<std::string> argv = { LISTRES_TOOL, "--icon-png" };
		for (const std::string& argument : test.arguments)
			argv.push_back(argument == "OUT" ? output : argument);
		CommandResult result = run_command(argv);
		EXPECT_EQ(result.exitStatus, test.exitStatus) << result.output;
		EXPECT_NE(result.output.find(test.message), std::string::npos) << result.output;
		ByteVector left = read_bytes(output);
		EXPECT_EQ(std::string(left.begin(), left.end()), "previous");
	}
}


// The first bytes of a 64-bit ELF file whose one loadable segment holds
// its first \a dataSize bytes, which can then be a hole.
ByteVector
elf64_with_segment(uint64 dataSize)
{
	// A 64-byte ELF header followed by one 56-byte program header. Fields not set below stay zero,
	// so there are no section headers and the segment alone decides where the data ends.
	ByteVector bytes(64 + 56, 0);
	// Stores the low size bytes of value in little-endian order: put(54, 56, 2) writes 0x38, 0x00.
	auto put = [&bytes](size_t offset, uint64 value, int size) {
		for (int i = 0; i < size; i++)
			bytes[offset + i] = (uint8)(value >> (8 * i));
	};
	// The literal is split because the E is a hex digit and would otherwise become part of the
	// \x7f escape.
	memcpy(bytes.data(), "\x7f" "ELF\x02\x01\x01", 7);
	put(16, 2, 2);
	put(18, 62, 2);
	put(20, 1, 4);
	put(32, 64, 8);
	put(52, 64, 2);
	put(54, 56, 2);
	put(56, 1, 2);
	put(64, 1, 4);
	// Only the number is stored. The file may be far larger than the 120 bytes returned here, and
	// whoever writes it has to give it that length.
	put(64 + 32, dataSize, 8);
	put(64 + 48, 4096, 8);
	return bytes;
}


// A file of \a size bytes that holds \a pieces at their offsets and holes
// everywhere else; false when the file system here stores holes as data.
bool
write_sparse(const std::string& path, uint64 size,
	const std::vector<std::pair<uint64, ByteVector>>& pieces)
{
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
	EXPECT_GE(fd, 0) << path;
	if (fd < 0)
		return false;
	// Extending the file sets its length without writing data, so whatever the pieces do not cover
	// can remain a hole.
	bool written = ftruncate(fd, (off_t)size) == 0;
	for (const auto& [offset, bytes] : pieces) {
		written = written && pwrite(fd, bytes.data(), bytes.size(), (off_t)offset)
			== (ssize_t)bytes.size();
	}
	struct stat st;
	// st_blocks counts units of 512 bytes. The file passes as sparse when less than a sixteenth of
	// its size is stored: for 3 GiB that is under 192 MiB.
	bool sparse = fstat(fd, &st) == 0 && (uint64)st.st_blocks * 512 < size / 16;
	close(fd);
	EXPECT_TRUE(written) << path;
	// A failed write also gives false, but the expectation above has then already marked the test
	// as failed, so the caller's skip does not hide it.
	return written && sparse;
}


TEST_F(ToolsTest, ListresReadsOnlyTheHeadersAndTheBlockOfAHugeFile)
{
	// This is 0xC0000000, more than a signed 32-bit offset can hold. It is already a multiple of
	// 4096, so the rounding below leaves it as it is and the block sits at the address the second
	// case expects in the output.
	const uint64 kHuge = 3ULL << 30;
	ByteVector block;
	std::string error;
	ASSERT_EQ(build_resource_block(panel_resources(), block, error), B_OK);
	ByteVector testApp = read_bytes(RC_TEST_APP);
	const uint64 afterHole = round_up(kHuge, 4096);

	struct Case {
		const char*	name;
		std::vector<std::pair<uint64, ByteVector>> pieces;
		uint64		size;
		int			exitStatus;
		const char*	output;
	};
	// The first case has its data at the front and a hole behind it, the second has the hole
	// between the headers and the block, and the third reads as zeros and so lacks the ELF magic.
	const Case kCases[] = {
		{ "an executable with a hole after its block", { { 0, testApp } }, kHuge,
			0, "\"application/x-vnd.Vorlix-RcTestApp\"" },
		{ "an executable whose data is a hole", { { 0, elf64_with_segment(kHuge) },
			{ afterHole, block } }, afterHole + block.size(), 0,
			"resources at 0xc0000000" },
		{ "nothing but a hole", {}, kHuge, 1, "neither an ELF file" },
	};
	for (const Case& test : kCases) {
		SCOPED_TRACE(test.name);
		std::string path = fDir.Path("huge");
		// The skip leaves the whole test, not just this case, because the file system would treat
		// the other files the same way.
		if (!write_sparse(path, test.size, test.pieces))
			GTEST_SKIP() << "the file system of " << path << " stores no holes";

		Subprocess listres;
		Subprocess::Options options;
		// The third case looks for an error message in the same output as the listings, so
		// standard error has to be merged in.
		options.error = Subprocess::kMerge;
		ASSERT_TRUE(listres.Start({ LISTRES_TOOL, path }, {}, options));
		ASSERT_TRUE(listres.ReadToEnd(60000));
		EXPECT_EQ(listres.Wait(), test.exitStatus) << listres.Output();
		EXPECT_NE(listres.Output().find(test.output), std::string::npos)
			<< listres.Output();
		// Reading the file whole needs its size in memory; the headers and
		// the block need next to nothing.
		EXPECT_GT(listres.PeakMemoryKb(), 0);
		// For 3 GiB the limit is 192 MiB, far above what a small tool needs and far below the size
		// of the file.
		EXPECT_LT((uint64)listres.PeakMemoryKb() * 1024, test.size / 16);
		unlink(path.c_str());
	}
}


TEST_F(ToolsTest, ListresDumpCompilesBackToTheSameFile)
{
	std::string original = fDir.Path("panel.rsrc");
	ASSERT_EQ(run_command({ RC_TOOL, "-o", original,
		source_path("app/TavrelSettings.rdef") }).exitStatus, 0);
	CommandResult dump = run_command({ LISTRES_TOOL, "--rdef", original });
	ASSERT_EQ(dump.exitStatus, 0) << dump.output;
	EXPECT_NE(dump.output.find("resource app_signature "
		"\"application/x-vnd.Vorlix-TavrelSettings\";"), std::string::npos);

	std::string again = fDir.Path("again.rsrc");
	// run_command returns both output streams together, so the dump compiles only if the tool
	// printed nothing but definitions. The byte comparison then covers the order, ids, names and
	// data of the resources at once.
	ASSERT_EQ(run_command({ RC_TOOL, "-o", again, Text("dump.rdef", dump.output) })
		.exitStatus, 0);
	EXPECT_EQ(read_bytes(again), read_bytes(original));
}


TEST_F(ToolsTest, TheBuildAttachedTheTestApplicationsResources)
{
	CommandResult result = run_command({ LISTRES_TOOL, RC_TEST_APP });
	ASSERT_EQ(result.exitStatus, 0) << result.output;
	// The flags show that several bits are named together, 0x0a being 0x08 | 0x02. The last three
	// entries have types of the application's own, one of them with an empty name.
	for (const char* line : {
			"= \"application/x-vnd.Vorlix-RcTestApp\"\n",
			"flags 0x0000000a: B_EXCLUSIVE_LAUNCH | B_ARGV_ONLY\n",
			"app version 2.1.3 beta/7, short \"short\", long \"longer\"\n",
			"'NUMS'         6        11  \"numbers\"\n",
			"'abcd'         5         5  \"\"\n",
			"'LONG'         3         4  \"code\"\n" }) {
		EXPECT_NE(result.output.find(line), std::string::npos) << line
			<< result.output;
	}
}


}	// namespace
