#pragma once
#include <string_view>

// The RTF reader's tables of control words.
namespace rtf {

// A destination whose text is not read (headers, pictures, field
// instructions, document information...).
bool isSkippedDestination(std::string_view word);

// The character a control word such as \emdash or \tab stands for; 0 when
// the word is not one of them.
char16_t specialCharacter(std::string_view word);

} // namespace rtf
