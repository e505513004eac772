// What the timeline window's event dialog does with the texts of its date fields: the entry mask made from
// the user's input date picture, the separators the mask adds while digits are typed, and the reading of
// both dates, which changes the event only when both read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/timeline.h"

// The mask of an input date picture: its braces dropped and every d, m and y a digit place "#"
// ("{dd}.{mm}.{yyyy}" gives "##.##.####").
std::string DateEntryMask(std::string_view picture);

// What the mask adds after `text` once a digit was typed at its end: while `text` follows the mask (digits at
// its digit places, its other characters where they stand), the mask's characters after it up to its next
// digit place. Empty otherwise, so that anything else typed (a modifier word, another calendar) stays as
// typed.
std::string MaskSeparatorsAfter(std::string_view text, std::string_view mask);

// What a separator typed at the end of `text` makes of it while `text` follows the mask: the mask's own
// separators where the mask has them next (a short part is first filled up with leading zeros, "2" gives
// "02-" in "##-##-####"), and nothing more when the text ends with the mask's separators already. No value
// when the character is to be typed as it stands.
std::optional<std::string> TextAfterTypedSeparator(std::string_view text, std::string_view mask, char typed);

// The text an event dialog's date field shows for a date: empty without a year, else the date in
// `picture` without time, as the parser reads it back.
std::string TimelineEntryDateText(const DateValue& date, const char* picture);

enum class TimelineDateField {
    None, // both dates read
    From,
    To,
};

// Reads the from- and to-date texts in `picture` (blanks around them dropped; an empty text is no date) and,
// only when both are whole dates, stores them in `event`. Besides the picture's own form, a date is read with
// the separators the user typed between its parts (".", "-", "/", "," or blanks, "20-01-1961" or
// "20 1 1961" in "{dd}{mm}{yyyy}"), a day or month of one digit, and the month's name in place of its number
// ("20 Jan 1961"). Otherwise the field that failed first, with the
// event as it was.
TimelineDateField ReadTimelineEventDates(std::string_view fromText, std::string_view toText, const char* picture,
                                         TimelineEvent& event);
