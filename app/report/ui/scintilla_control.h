// The few messages, values and structures of the Scintilla edit control that the report-type editor uses,
// declared here by their documented numbers (the control is loaded at start-up from SciLexer.dll), and the
// control seen as the script colouring's target.
#pragma once

#include "report/language/script_colouring.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace sci {

inline constexpr const char* ClassName = "Scintilla";

enum Message : UINT {
    GetLength = 2006,
    GetCharAt = 2007,
    GetCurrentPos = 2008,
    GotoPos = 2025,
    GetEndStyled = 2028,
    StartStyling = 2032,
    SetStyling = 2033,
    SetStylingEx = 2073,
    SetTabWidth = 2036,
    MarkerDefine = 2040,
    MarkerSetFore = 2041,
    MarkerSetBack = 2042,
    MarkerAdd = 2043,
    MarkerDelete = 2044,
    MarkerDeleteAll = 2045,
    MarkerGet = 2046,
    StyleSetFore = 2051,
    StyleSetSize = 2055,
    StyleSetFont = 2056,
    GetStyleAt = 2010,
    AutoCShow = 2100,
    AutoCCancel = 2101,
    AutoCActive = 2102,
    GetSelectionStart = 2143,
    GetSelectionEnd = 2145,
    FindText = 2150,
    GetLine = 2153,
    GetLineCount = 2154,
    GetModify = 2159,
    SetSel = 2160,
    GetTextRange = 2162,
    LineFromPosition = 2166,
    PositionFromLine = 2167,
    ScrollCaret = 2169,
    ReplaceSel = 2170,
    SetReadOnly = 2171,
    CanPaste = 2173,
    EmptyUndoBuffer = 2175,
    Cut = 2177,
    Copy = 2178,
    Paste = 2179,
    SetText = 2181,
    GetText = 2182,
    SetMarginTypeN = 2240,
    SetMarginWidthN = 2242,
    LineLength = 2350,
    UsePopup = 2371,
    Colourise = 4003,
};

enum Notification : UINT {
    StyleNeeded = 2000,
    CharAdded = 2001,
    Modified = 2008,
};

// Commands the control sends its parent through WM_COMMAND.
inline constexpr WORD FocusLost = 256;
inline constexpr WORD FocusGained = 512;

inline constexpr int MarginNumber = 1;
inline constexpr int MarkCircle = 0;
inline constexpr int MarkArrow = 2;
inline constexpr int FindWholeWord = 2;
inline constexpr int FindMatchCase = 4;

struct CharacterRange {
    long cpMin;
    long cpMax;
};
struct TextRange {
    CharacterRange chrg;
    char* lpstrText;
};
struct TextToFind {
    CharacterRange chrg;
    const char* lpstrText;
    CharacterRange chrgText;
};

// The leading fields of the control's notification record; the control owns the rest of it.
struct NotificationHeader {
    NMHDR nmhdr;
    INT_PTR position;
    int ch;
    int modifiers;
    int modificationType;
};

inline LRESULT Send(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageA(control, message, wParam, lParam);
}

} // namespace sci

// The control's text between two positions.
std::string ScintillaTextRange(HWND control, long from, long to);
// The text of a line with its line end.
std::string ScintillaLine(HWND control, std::size_t line);

// The control as the colouring sees it.
class ScintillaStyleTarget : public ScriptStyleTarget {
public:
    explicit ScintillaStyleTarget(HWND control) : control_(control) {}

    std::size_t LineCount() const override;
    std::size_t LineFromPosition(std::size_t position) const override;
    std::size_t LineStart(std::size_t line) const override;
    std::size_t LineLength(std::size_t line) const override;
    std::size_t EndStyled() const override;
    void GetLine(std::size_t line, std::string& text) const override;
    void SetStyles(std::size_t start, const std::uint8_t* styles, std::size_t length) override;

private:
    HWND control_;
};
