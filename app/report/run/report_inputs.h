// The inputs dialog's rules, apart from its windows: which row each input of a report type gets, the
// entries of its lists, whether OK may be pressed, and how the rows' values go into the inputs' variables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/output/report_type.h"

class ReportRun;
class ReportValue;

// The controls of an input's row.
enum class InputRow {
    None,         // a kind the dialog does not know: no controls
    Record,       // a read-only text and a Select button (persons, sources, repositories, objectives,
                  // places, media objects, timelines)
    Flag,         // a check box
    Text,         // an edit of at most InputTextLimit characters
    Integer,      // an edit of digits
    SmallInteger, // an edit of digits with a spin control, bounded by minimum and maximum
    Colour,       // a colour swatch
    List,         // a drop-down list
};
InputRow InputRowOf(std::uint8_t kind);

// The characters a text input's edit takes, and the most of them that are stored.
inline constexpr int InputTextLimit = 255;
inline constexpr std::size_t InputTextKept = 253;

// One entry of an input's list: its text and the number the row yields for it.
struct InputListItem {
    std::string text;
    std::int32_t code = 0;
};
// The entries of a list row: the choices of a select input (numbered from 0) or the fixed list of a name
// type, place type, calendar or chart type (language texts with their codes); empty for other kinds.
std::vector<InputListItem> InputListItems(const ReportTypeInput& input);

// The entries of a select input's choices text: cut at commas; an entry that begins with a double or a
// single quote runs to the same quote followed by a comma or the end, commas and all.
std::vector<std::string> SplitInputChoices(const char* choices);

// The bounds of a number input: a small integer's minimum and maximum. False for every other kind: an
// integer takes the number typed.
bool InputBounds(const ReportTypeInput& input, std::int32_t* minimum, std::int32_t* maximum);
// The number typed into a number input's row: a signed decimal, 0 when there is none, the nearest 32-bit
// number when the text names a larger one.
std::int32_t TypedInputNumber(const std::string& text);
// The typed number within the input's bounds: above the maximum it is the maximum, otherwise below the
// minimum the minimum.
std::int32_t BoundedInputNumber(const ReportTypeInput& input, const std::string& text);

// The text a record row shows for the record its variable names: a person's name and a place's parts (as far
// as 127 characters hold them), a source's, objective's or timeline's title, a repository's name, a media
// object's file name; empty when the record cannot be read.
std::string InputRecordText(ReportValue& value);

// Whether OK may be pressed: every required record input's variable names a record that can be read.
bool RequiredInputsGiven(ReportRun& run);

// A record chosen for input `input`: into the variable of the input's name (ReportRun::NamedInputVariable),
// and `shown` the text its row then shows, empty when the record cannot be read. False, with nothing stored,
// when there is no such variable.
bool StoreChosenRecord(ReportRun& run, int input, std::int32_t id, std::string& shown);

// What a row holds when OK is pressed.
struct InputRowValue {
    bool checked = false;     // flag
    std::string text;         // text, integer, small integer
    std::uint32_t colour = 0; // colour
    int position = -1;        // list: the chosen entry, -1 when none
};
// Moves the rows' values (one per input, in input order) into the variables of the inputs' names, a small
// integer brought within its input's bounds and a text cut to InputTextKept characters; record rows were
// stored when chosen.
void StoreInputValues(ReportRun& run, const std::vector<InputRowValue>& rows);
