// The member completion of the report-type editor: when the user types a full stop after a variable (or
// after a member that names a type, as in E.DATE.), the members of that variable's object are offered. The
// type of a variable comes from the built-in objects, the report type's inputs and the script's
// declarations.
#pragma once

#include <cstdint>
#include <string_view>

struct ReportTypeHeader;

// The members offered for objects of a type (a ReportValueType), separated by single spaces, "(" marking
// those that take arguments; null for the scalar types and for 0.
const char* MemberListOf(std::int32_t type);

// The type of the variable `name` as the run will have it: DATABASE, SYSTEM and SETTINGS, then the first
// input of that variable name, then the first declaration of the name in `script` by an object keyword
// (PERSON P, Q[10], ...). 0 when none of them knows it; scalar declarations are not looked at.
std::int32_t GetScriptVariableType(const ReportTypeHeader& header, std::string_view script, std::string_view name);

// The members to offer when a full stop was typed at the end of `line` (the caret's line up to the full
// stop, without it); null when nothing is offered.
const char* MemberCompletion(const ReportTypeHeader& header, std::string_view script, std::string_view line);
