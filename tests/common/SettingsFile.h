// SPDX-License-Identifier: MIT
/*
 * The panel's 21-byte settings file as the tests see it from outside:
 * written and read byte by byte, little-endian, with none of the panel's
 * own code, so a fault there cannot hide itself in the check.
 */
#ifndef SETTINGS_FILE_H
#define SETTINGS_FILE_H


#include <stdint.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>


struct SettingsFile {
	static constexpr size_t	kSize = 21;

	// The panel's defaults.
	uint32_t		toggleMask = 0x40;
	uint32_t		secondWord = 32;
	uint8_t			enable = 1;
	float			acceleration = 20.0f;
	float			cornerX = 10000.0f;
	float			cornerY = 10000.0f;

	std::vector<uint8_t> Encode() const
	{
		std::vector<uint8_t> bytes;
		_Put(bytes, toggleMask);
		_Put(bytes, secondWord);
		bytes.push_back(enable);
		_Put(bytes, _Bits(acceleration));
		_Put(bytes, _Bits(cornerX));
		_Put(bytes, _Bits(cornerY));
		return bytes;
	}

	// Empty when there are fewer than 21 bytes; bytes after them are
	// ignored, as the panel ignores them.
	static std::optional<SettingsFile> Decode(const std::vector<uint8_t>& bytes)
	{
		if (bytes.size() < kSize)
			return std::nullopt;
		SettingsFile settings;
		settings.toggleMask = _Get(bytes, 0);
		settings.secondWord = _Get(bytes, 4);
		settings.enable = bytes[8];
		settings.acceleration = _Float(_Get(bytes, 9));
		settings.cornerX = _Float(_Get(bytes, 13));
		settings.cornerY = _Float(_Get(bytes, 17));
		return settings;
	}

	// Empty when the file is missing or too short.
	static std::optional<SettingsFile> Read(const std::string& path)
	{
		std::ifstream file(path, std::ios::binary);
		if (!file)
			return std::nullopt;
		std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
			std::istreambuf_iterator<char>());
		return Decode(bytes);
	}

	// Replaces the file with exactly these 21 bytes.
	bool Write(const std::string& path) const
	{
		std::vector<uint8_t> bytes = Encode();
		std::ofstream file(path, std::ios::binary | std::ios::trunc);
		file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
		file.close();
		return file.good();
	}

private:
	static void _Put(std::vector<uint8_t>& bytes, uint32_t value)
	{
		for (int i = 0; i < 4; i++)
			bytes.push_back(uint8_t(value >> (8 * i)));
	}

	static uint32_t _Get(const std::vector<uint8_t>& bytes, size_t offset)
	{
		uint32_t value = 0;
		for (int i = 0; i < 4; i++)
			value |= uint32_t(bytes[offset + i]) << (8 * i);
		return value;
	}

	static uint32_t _Bits(float value)
	{
		uint32_t bits;
		memcpy(&bits, &value, sizeof(bits));
		return bits;
	}

	static float _Float(uint32_t bits)
	{
		float value;
		memcpy(&value, &bits, sizeof(value));
		return value;
	}
};


#endif	// SETTINGS_FILE_H
