// SPDX-License-Identifier: MIT
/*
 * The font engine: finds the face file, FreeType rasterises it.
 *
 * Where a file comes from, in this order:
 *  1. A system face (plain, bold, fixed) is first looked for under its own
 *     file name in kSystemFontDirectory, where the platform's DejaVu package
 *     installs it, and taken only if the file names exactly the family and
 *     style wanted. That is the file fontconfig finds for these faces on a
 *     stock system, and sparing fontconfig's start-up (parsing its XML
 *     configuration, mapping its caches) takes a large part off a panel's
 *     start time and peak memory.
 *     Step 1 is skipped when fontconfig has been given a configuration of
 *     the user's own (FONTCONFIG_FILE, FONTCONFIG_PATH, or a user fonts.conf
 *     exists), since that may pick other files, and its choice wins.
 *  2. Anything else (a system face not found there, or any other family)
 *     is asked of fontconfig.
 * A face found neither way costs one line on stderr and then measures with
 * stand-in metrics.
 *
 * Every metric is derived from the face file alone (no screen resolution,
 * no user configuration beyond which file fontconfig finds), with 1 point
 * taken as 1 pixel, so tests and the screen see the same numbers.
 */


#include <FontEngine.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include "FontConfigLibrary.h"


namespace BPrivate {


namespace {


// A face past this size is drawn at it; keeps the cache key small.
const float kMaxPixelSize = 1000.0f;
// The cache is dropped when it grows past this many glyphs.
const size_t kMaxCachedGlyphs = 8192;
// Where Debian's fonts-dejavu-core puts the system faces.
const char* const kSystemFontDirectory = "/usr/share/fonts/truetype/dejavu";


struct FaceEntry {
	std::string			family;
	std::string			style;
	uint16				faceBits = B_REGULAR_FACE;
	std::string			path;
	int					index = 0;
	// The file a system face is installed as; empty for any other face.
	std::string			fileName;
	FT_Face				face = NULL;
	bool				resolved = false;
	bool				failed = false;
	FT_F26Dot6			currentSize = 0;
};


struct CachedGlyph {
	int32				advance = 0;
	bool				loaded = false;
	bool				rendered = false;
	GlyphImage			image = {};
	std::vector<uint8>	pixels;
};


uint16
face_bits_for(int weight, int slant)
{
	uint16 bits = 0;
	if (weight >= FC_WEIGHT_BOLD)
		bits |= B_BOLD_FACE;
	if (slant != FC_SLANT_ROMAN)
		bits |= B_ITALIC_FACE;
	return bits != 0 ? bits : (uint16)B_REGULAR_FACE;
}


// Decodes one UTF-8 sequence; malformed input yields U+FFFD and consumes
// one byte, so no string can stall or overrun the decoder.
uint32
next_code_point(const uint8*& bytes, const uint8* end)
{
	uint8 first = *bytes++;
	if (first < 0x80)
		return first;

	int count;
	uint32 value;
	if ((first & 0xe0) == 0xc0) {
		count = 1;
		value = first & 0x1f;
	} else if ((first & 0xf0) == 0xe0) {
		count = 2;
		value = first & 0x0f;
	} else if ((first & 0xf8) == 0xf0) {
		count = 3;
		value = first & 0x07;
	} else
		return 0xfffd;

	if (end - bytes < count)
		return 0xfffd;
	for (int i = 0; i < count; i++) {
		if ((bytes[i] & 0xc0) != 0x80)
			return 0xfffd;
		value = (value << 6) | (bytes[i] & 0x3f);
	}
	bytes += count;
	return value;
}


bool
file_exists(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}


// Whether fontconfig would read a configuration besides the system's own;
// then only it can say which files the system faces are.
bool
has_own_font_configuration()
{
	if (getenv("FONTCONFIG_FILE") != NULL || getenv("FONTCONFIG_PATH") != NULL)
		return true;

	const char* home = getenv("HOME");
	const char* configHome = getenv("XDG_CONFIG_HOME");
	std::string configDirectory;
	if (configHome != NULL && configHome[0] == '/')
		configDirectory = configHome;
	else if (home != NULL && home[0] != '\0')
		configDirectory = std::string(home) + "/.config";
	if (!configDirectory.empty()
		&& file_exists(configDirectory + "/fontconfig/fonts.conf"))
		return true;
	return home != NULL && home[0] != '\0'
		&& file_exists(std::string(home) + "/.fonts.conf");
}


// fontconfig is needed only while files are looked up. Its configuration
// is loaded for a batch of lookups and dropped afterwards, which keeps its
// caches from staying mapped for the whole run; nested sessions share one.
class ConfigSession {
public:
	ConfigSession(FcConfig*& slot)
		:
		fSlot(slot),
		fOwner(slot == NULL),
		fLibrary(FontConfigLibrary::Get())
	{
		if (fOwner && fLibrary != NULL)
			fSlot = fLibrary->initLoadConfigAndFonts();
	}

	~ConfigSession()
	{
		if (fOwner && fSlot != NULL) {
			fLibrary->configDestroy(fSlot);
			fSlot = NULL;
		}
	}

	ConfigSession(const ConfigSession&) = delete;
	ConfigSession& operator=(const ConfigSession&) = delete;

private:
	FcConfig*&	fSlot;
	bool		fOwner;
	const FontConfigLibrary* fLibrary;
};


}	// namespace


struct FontEngine::Data {
	std::mutex			lock;
	FT_Library			library = NULL;
	bool				libraryFailed = false;
	bool				failureReported = false;
	FcConfig*			config = NULL;
	std::vector<FaceEntry> faces;
	std::unordered_map<uint64, CachedGlyph> glyphs;

	bool				Resolve(FaceEntry& entry);
	bool				OpenInstalled(FaceEntry& entry);
	bool				ResolveOne(FaceEntry& entry);
	bool				Load(FaceEntry& entry);
	FT_F26Dot6			PixelSize(float size) const;
	CachedGlyph*		Glyph(uint16 faceID, FT_F26Dot6 size, uint32 codePoint);
	status_t			Match(const char* family, const char* style,
							int weight, int slant, FaceEntry& entry);
	uint16				Register(const FaceEntry& entry);
};


// #pragma mark -


FontEngine&
FontEngine::Default()
{
	// Never destroyed: window threads may still measure or draw text while
	// the process runs its exit handlers.
	static FontEngine* sEngine = new FontEngine;
	return *sEngine;
}


FontEngine::FontEngine()
	:
	fData(new Data)
{
	// The system faces, in the order of kPlainFace, kBoldFace, kFixedFace.
	// DejaVu is installed on every Debian desktop and was the platform's
	// own default face for years; its metrics are what layouts assume.
	static const struct {
		const char*	family;
		const char*	style;
		uint16		bits;
		const char*	fileName;
	} kSystemFaces[] = {
		{"DejaVu Sans", "Book", B_REGULAR_FACE, "DejaVuSans.ttf"},
		{"DejaVu Sans", "Bold", B_BOLD_FACE, "DejaVuSans-Bold.ttf"},
		{"DejaVu Sans Mono", "Book", B_REGULAR_FACE, "DejaVuSansMono.ttf"},
	};
	for (const auto& system : kSystemFaces) {
		FaceEntry entry;
		entry.family = system.family;
		entry.style = system.style;
		entry.faceBits = system.bits;
		entry.fileName = system.fileName;
		fData->faces.push_back(entry);
	}
}


FontEngine::~FontEngine()
{
	for (FaceEntry& entry : fData->faces) {
		if (entry.face != NULL)
			FT_Done_Face(entry.face);
	}
	if (fData->library != NULL)
		FT_Done_FreeType(fData->library);
	if (fData->config != NULL)
		FontConfigLibrary::Get()->configDestroy(fData->config);
	delete fData;
}


status_t
FontEngine::FindFace(const char* family, const char* style, uint16* _faceID)
{
	if (family == NULL || style == NULL || _faceID == NULL)
		return B_BAD_VALUE;

	std::lock_guard<std::mutex> locker(fData->lock);
	for (size_t i = 0; i < fData->faces.size(); i++) {
		const FaceEntry& entry = fData->faces[i];
		if (strcasecmp(entry.family.c_str(), family) == 0
			&& strcasecmp(entry.style.c_str(), style) == 0) {
			*_faceID = (uint16)i;
			return B_OK;
		}
	}

	ConfigSession session(fData->config);
	FaceEntry entry;
	status_t status = fData->Match(family, style, -1, -1, entry);
	if (status != B_OK)
		return status;
	*_faceID = fData->Register(entry);
	return B_OK;
}


status_t
FontEngine::FindFace(const char* family, uint16 face, uint16* _faceID)
{
	if (family == NULL || _faceID == NULL)
		return B_BAD_VALUE;

	bool bold = (face & B_BOLD_FACE) != 0;
	bool italic = (face & B_ITALIC_FACE) != 0;
	uint16 wanted = face_bits_for(bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
		italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);

	std::lock_guard<std::mutex> locker(fData->lock);
	for (size_t i = 0; i < fData->faces.size(); i++) {
		const FaceEntry& entry = fData->faces[i];
		if (strcasecmp(entry.family.c_str(), family) == 0
			&& entry.faceBits == wanted) {
			*_faceID = (uint16)i;
			return B_OK;
		}
	}

	ConfigSession session(fData->config);
	FaceEntry entry;
	status_t status = fData->Match(family, NULL,
		bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
		italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, entry);
	if (status != B_OK)
		return status;
	*_faceID = fData->Register(entry);
	return B_OK;
}


status_t
FontEngine::GetFamilyAndStyle(uint16 faceID, font_family* family,
	font_style* style)
{
	std::lock_guard<std::mutex> locker(fData->lock);
	if (faceID >= fData->faces.size())
		return B_BAD_VALUE;

	const FaceEntry& entry = fData->faces[faceID];
	if (family != NULL) {
		strncpy(*family, entry.family.c_str(), B_FONT_FAMILY_LENGTH);
		(*family)[B_FONT_FAMILY_LENGTH] = '\0';
	}
	if (style != NULL) {
		strncpy(*style, entry.style.c_str(), B_FONT_STYLE_LENGTH);
		(*style)[B_FONT_STYLE_LENGTH] = '\0';
	}
	return B_OK;
}


uint16
FontEngine::FaceBits(uint16 faceID)
{
	std::lock_guard<std::mutex> locker(fData->lock);
	if (faceID >= fData->faces.size())
		return B_REGULAR_FACE;
	return fData->faces[faceID].faceBits;
}


void
FontEngine::GetHeight(uint16 faceID, float size, font_height* height)
{
	if (height == NULL)
		return;

	if (!(size > 0.0f))
		size = 0.0f;
	size = fminf(size, kMaxPixelSize);

	std::lock_guard<std::mutex> locker(fData->lock);
	if (faceID >= fData->faces.size() || !fData->Load(fData->faces[faceID])) {
		height->ascent = ceilf(size * 0.8f);
		height->descent = ceilf(size * 0.2f);
		height->leading = 0.0f;
		return;
	}

	FT_Face face = fData->faces[faceID].face;
	float scale = size / face->units_per_EM;
	height->ascent = face->ascender * scale;
	height->descent = -face->descender * scale;
	float lineGap = face->height - face->ascender + face->descender;
	height->leading = lineGap > 0 ? lineGap * scale : 0.0f;
}


float
FontEngine::StringWidth(uint16 faceID, float size, const char* string,
	int32 length)
{
	return (float)VisitGlyphs(faceID, size, false, string, length, NULL, NULL);
}


int32
FontEngine::VisitGlyphs(uint16 faceID, float size, bool antialiased,
	const char* string, int32 length, glyph_visitor visitor, void* cookie)
{
	if (string == NULL || length <= 0)
		return 0;

	std::lock_guard<std::mutex> locker(fData->lock);
	FT_F26Dot6 pixelSize = fData->PixelSize(size);
	if (pixelSize == 0)
		return 0;

	// Dropping the cache here is safe: no glyph handed out is alive.
	if (fData->glyphs.size() > kMaxCachedGlyphs)
		fData->glyphs.clear();

	bool usable = faceID < fData->faces.size()
		&& fData->Load(fData->faces[faceID]);

	const uint8* bytes = (const uint8*)string;
	const uint8* end = bytes + strnlen(string, length);
	int32 pen = 0;
	while (bytes < end) {
		uint32 codePoint = next_code_point(bytes, end);
		if (!usable) {
			// Rough stand-in metrics: a face that cannot be loaded still
			// lets layouts come out sensible.
			pen += (int32)ceilf(pixelSize * 0.6f / 64.0f);
			continue;
		}

		CachedGlyph* glyph = fData->Glyph(faceID, pixelSize, codePoint);
		if (glyph == NULL)
			continue;
		if (visitor != NULL && glyph->rendered) {
			if (antialiased)
				visitor(glyph->image, pen, cookie);
			else {
				// Thresholding the same bitmap keeps aliased text exactly
				// as wide and as placed as anti-aliased text.
				std::vector<uint8> mono(glyph->pixels);
				for (uint8& value : mono)
					value = value >= 128 ? 255 : 0;
				GlyphImage image = glyph->image;
				image.coverage = mono.data();
				visitor(image, pen, cookie);
			}
		}
		pen += glyph->advance;
	}
	return pen;
}


bool
FontEngine::IsUsable(uint16 faceID)
{
	std::lock_guard<std::mutex> locker(fData->lock);
	return faceID < fData->faces.size() && fData->Load(fData->faces[faceID]);
}


// #pragma mark - FontEngine::Data


status_t
FontEngine::Data::Match(const char* family, const char* style, int weight,
	int slant, FaceEntry& entry)
{
	// A session has loaded the library when there is a configuration.
	const FontConfigLibrary* fc = FontConfigLibrary::Get();
	if (config == NULL || fc == NULL)
		return B_NAME_NOT_FOUND;

	FcPattern* pattern = fc->patternCreate();
	if (pattern == NULL)
		return B_NO_MEMORY;
	fc->patternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
	if (style != NULL)
		fc->patternAddString(pattern, FC_STYLE, (const FcChar8*)style);
	if (weight >= 0)
		fc->patternAddInteger(pattern, FC_WEIGHT, weight);
	if (slant >= 0)
		fc->patternAddInteger(pattern, FC_SLANT, slant);
	fc->patternAddBool(pattern, FC_SCALABLE, FcTrue);
	fc->configSubstitute(config, pattern, FcMatchPattern);
	fc->defaultSubstitute(pattern);

	FcResult result;
	FcPattern* match = fc->fontMatch(config, pattern, &result);
	fc->patternDestroy(pattern);
	if (match == NULL)
		return B_NAME_NOT_FOUND;

	// fontconfig always offers something; only a file of the asked-for
	// family (and style, when one was asked for) will do.
	bool familyMatches = false;
	FcChar8* value;
	for (int i = 0; fc->patternGetString(match, FC_FAMILY, i, &value)
			== FcResultMatch; i++) {
		if (strcasecmp((const char*)value, family) == 0)
			familyMatches = true;
	}
	bool styleMatches = style == NULL;
	std::string foundStyle;
	for (int i = 0; fc->patternGetString(match, FC_STYLE, i, &value)
			== FcResultMatch; i++) {
		if (i == 0)
			foundStyle = (const char*)value;
		if (style != NULL && strcasecmp((const char*)value, style) == 0) {
			styleMatches = true;
			foundStyle = (const char*)value;
		}
	}
	FcChar8* file = NULL;
	int index = 0;
	int foundWeight = FC_WEIGHT_REGULAR;
	int foundSlant = FC_SLANT_ROMAN;
	bool hasFile = fc->patternGetString(match, FC_FILE, 0, &file)
		== FcResultMatch;
	fc->patternGetInteger(match, FC_INDEX, 0, &index);
	fc->patternGetInteger(match, FC_WEIGHT, 0, &foundWeight);
	fc->patternGetInteger(match, FC_SLANT, 0, &foundSlant);

	status_t status = B_NAME_NOT_FOUND;
	if (familyMatches && styleMatches && hasFile) {
		entry.family = family;
		entry.style = foundStyle;
		entry.faceBits = face_bits_for(foundWeight, foundSlant);
		entry.path = (const char*)file;
		entry.index = index;
		entry.resolved = true;
		status = B_OK;
	}
	fc->patternDestroy(match);
	return status;
}


uint16
FontEngine::Data::Register(const FaceEntry& entry)
{
	for (size_t i = 0; i < faces.size(); i++) {
		if (faces[i].path == entry.path && faces[i].index == entry.index)
			return (uint16)i;
	}
	if (faces.size() >= 0xffff)
		return 0;
	faces.push_back(entry);
	return (uint16)(faces.size() - 1);
}


bool
FontEngine::Data::Resolve(FaceEntry& entry)
{
	if (entry.resolved)
		return true;
	if (entry.failed)
		return false;

	// The system faces are wanted together, so they share one session.
	ConfigSession session(config);
	for (size_t i = 0; i <= kFixedFace && i < faces.size(); i++) {
		if (&faces[i] != &entry && !faces[i].resolved && !faces[i].failed)
			ResolveOne(faces[i]);
	}
	return ResolveOne(entry);
}


// Opens a system face from its installed file without asking fontconfig;
// fails, leaving the entry as it was, when the file is missing or is not
// the family and style the entry names.
bool
FontEngine::Data::OpenInstalled(FaceEntry& entry)
{
	// Asked at each system face's first use, not once at start-up, so that
	// the answer follows the environment the text is first drawn in.
	if (entry.fileName.empty() || library == NULL
		|| has_own_font_configuration())
		return false;

	std::string path = std::string(kSystemFontDirectory) + "/"
		+ entry.fileName;
	FT_Face face;
	if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
		return false;
	if (face->family_name == NULL || face->style_name == NULL
		|| strcasecmp(face->family_name, entry.family.c_str()) != 0
		|| strcasecmp(face->style_name, entry.style.c_str()) != 0) {
		FT_Done_Face(face);
		return false;
	}

	entry.path = path;
	entry.index = 0;
	entry.face = face;
	entry.resolved = true;
	return true;
}


bool
FontEngine::Data::ResolveOne(FaceEntry& entry)
{
	FaceEntry found;
	if (Match(entry.family.c_str(), entry.style.c_str(), -1, -1, found)
			!= B_OK) {
		// Another distribution may call the regular style "Regular".
		int weight = (entry.faceBits & B_BOLD_FACE) != 0
			? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
		if (Match(entry.family.c_str(), NULL, weight, FC_SLANT_ROMAN, found)
				!= B_OK) {
			entry.failed = true;
			return false;
		}
	}
	entry.path = found.path;
	entry.index = found.index;
	entry.resolved = true;
	return true;
}


bool
FontEngine::Data::Load(FaceEntry& entry)
{
	if (entry.face != NULL)
		return true;
	if (entry.failed)
		return false;

	if (library == NULL && !libraryFailed) {
		if (FT_Init_FreeType(&library) != 0) {
			library = NULL;
			libraryFailed = true;
		} else {
			// The hinting engine decides every advance; pin it, so that
			// FREETYPE_PROPERTIES in someone's environment cannot change
			// the widths layouts were made with.
			FT_UInt version = TT_INTERPRETER_VERSION_40;
			FT_Property_Set(library, "truetype", "interpreter-version",
				&version);
		}
	}
	if (OpenInstalled(entry))
		return true;
	if (library == NULL || !Resolve(entry)
		|| FT_New_Face(library, entry.path.c_str(), entry.index, &entry.face)
			!= 0) {
		entry.face = NULL;
		entry.failed = true;
		// One line per process is enough to say what is wrong.
		if (failureReported)
			return false;
		failureReported = true;
		fprintf(stderr, "libbe: cannot load the font \"%s\" \"%s\" (is "
			"fonts-dejavu-core installed?); text in it will not be drawn\n",
			entry.family.c_str(), entry.style.c_str());
		return false;
	}
	return true;
}


FT_F26Dot6
FontEngine::Data::PixelSize(float size) const
{
	if (!(size > 0.0f))
		return 0;
	return (FT_F26Dot6)lroundf(fminf(size, kMaxPixelSize) * 64.0f);
}


CachedGlyph*
FontEngine::Data::Glyph(uint16 faceID, FT_F26Dot6 size, uint32 codePoint)
{
	uint64 key = ((uint64)faceID << 48) | ((uint64)(size & 0xffff) << 32)
		| (codePoint & 0x1fffff);
	CachedGlyph& glyph = glyphs[key];
	if (glyph.loaded)
		return &glyph;

	FaceEntry& entry = faces[faceID];
	FT_Face face = entry.face;
	if (entry.currentSize != size) {
		if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0)
			return NULL;
		entry.currentSize = size;
	}

	FT_UInt index = FT_Get_Char_Index(face, codePoint);
	if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
		return NULL;
	glyph.advance = (int32)((face->glyph->advance.x + 32) >> 6);
	glyph.loaded = true;

	// Rendered while it is loaded, whether it was measured or drawn: text
	// is measured to be drawn, and loading (hinting) a glyph twice costs
	// far more than rendering it once more than needed.
	if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
		return &glyph;
	const FT_Bitmap& bitmap = face->glyph->bitmap;
	glyph.image.left = face->glyph->bitmap_left;
	glyph.image.top = face->glyph->bitmap_top;
	glyph.image.width = (int32)bitmap.width;
	glyph.image.height = (int32)bitmap.rows;
	glyph.image.bytesPerRow = (int32)bitmap.width;
	glyph.image.advance = glyph.advance;
	glyph.pixels.assign((size_t)bitmap.width * bitmap.rows, 0);
	if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
		for (unsigned int y = 0; y < bitmap.rows; y++) {
			const uint8* row = bitmap.buffer + (ptrdiff_t)y * bitmap.pitch;
			memcpy(&glyph.pixels[(size_t)y * bitmap.width], row, bitmap.width);
		}
	}
	glyph.image.coverage = glyph.pixels.data();
	glyph.rendered = true;
	return &glyph;
}


}	// namespace BPrivate
