// catalogue/cli_text.h - the program's 8-bit texts (Windows-1251: ASCII below
// 0x80, the degree sign 0xB0, Cyrillic letters) as UTF-8 for kesh-cli output.
#pragma once
#include <string>

// Every byte converted; a byte the code page leaves undefined (0x98) becomes U+FFFD.
std::string cli_utf8(const std::string& text);
