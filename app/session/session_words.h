// The words of the session language: a line split into words (double quotes group words,
// "#" starts a comment) and the numbers and key codes a word may hold.
#pragma once

#include <string>
#include <vector>

// Splits a line into words; on an unclosed quote `error` says what was expected.
std::vector<std::string> split_words(const std::string& line, std::string& error);
// A finite decimal number making up the whole word, by the project's one number reader.
bool parse_number(const std::string& text, double& value);
// A key code: a decimal integer, or hexadecimal after "0x".
bool parse_key_code(const std::string& text, int& key);
// A number making up the whole word that fits an int; its fraction is dropped.
bool parse_int(const std::string& text, int& value);
