// The formatted-edit control (window class EDITFMT): an edit control that takes an entry mask, "##.##.####"
// say, through FormattedEditSetMask, and adds the mask's separators while digits are typed at the end of
// its text; a separator typed at the end becomes the mask's own (after filling a short part up with zeros).
// Anything else typed stays as typed, Ctrl+A selects the whole text, and the control gives its text as an
// edit control does.
#pragma once

#include <windows.h>

inline constexpr char FormattedEditClass[] = "EDITFMT";
// lParam: the mask text (copied), or null for none.
inline constexpr UINT FormattedEditSetMask = 9024;

// Registers the class once for the program; true when it is registered.
bool RegisterFormattedEditClass();
