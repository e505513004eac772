// Makes a report-type file (.rpt) from its readable source (.stavic), so that the report types that ship
// are kept, reviewed and changed as text:
//
//     make_report_type <source.stavic> <file.rpt>
//
// The source is lines of "Field=value" (Name, Description, Title, Help (repeatable: one line of the help
// text each), Graphics, PageSize, Orientation, NoMargins, and one Input line per input:
// "Input=kind,VARIABLE,Label[,optional][,initial=n][,min=n][,max=n][,choices=text]"), then a line
// "Script:" and the script to the end of the file, whose lines the file keeps ended by CR LF.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kept_files.h"
#include "report/output/report_type.h"

namespace {

bool Fail(const std::string& why)
{
    std::cerr << "make_report_type: " << why << "\n";
    return false;
}

bool CopyField(char* field, std::size_t size, const std::string& text, const char* what)
{
    if (text.size() >= size)
        return Fail(std::string(what) + " is longer than " + std::to_string(size - 1) + " characters: " + text);
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
    return true;
}

std::vector<std::string> SplitInput(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The choices of a select input run to the end of the line, commas and all.
        if (piece.empty() && text.compare(i, 8, "choices=") == 0) {
            pieces.push_back(text.substr(i));
            return pieces;
        }
        if (text[i] == ',') {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += text[i];
        }
    }
    pieces.push_back(piece);
    return pieces;
}

bool AddInput(ReportTypeHeader& header, const std::string& text)
{
    if (header.inputCount >= ReportTypeInputCapacity)
        return Fail("more than 32 inputs");
    std::vector<std::string> pieces = SplitInput(text);
    if (pieces.size() < 3)
        return Fail("an input needs a kind, a variable and a label: " + text);
    ReportTypeInput& input = header.inputs[header.inputCount++];
    input.kind = static_cast<std::uint8_t>(std::atoi(pieces[0].c_str()));
    if (!CopyField(input.variableName, sizeof input.variableName, pieces[1], "a variable name") ||
        !CopyField(input.label, sizeof input.label, pieces[2], "an input's label"))
        return false;
    for (std::size_t i = 3; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        auto number = [&](std::size_t at) { return static_cast<std::uint32_t>(std::strtol(piece.c_str() + at, nullptr, 0)); };
        if (piece == "optional")
            input.flags |= InputOptional;
        else if (piece.rfind("initial=", 0) == 0)
            input.initialValue = number(8);
        else if (piece.rfind("min=", 0) == 0)
            input.minimum = number(4);
        else if (piece.rfind("max=", 0) == 0)
            input.maximum = number(4);
        else if (piece.rfind("choices=", 0) == 0) {
            if (!CopyField(input.choices, sizeof input.choices, piece.substr(8), "a choices text"))
                return false;
        } else
            return Fail("unknown input field " + piece);
    }
    return true;
}

bool Make(const char* sourcePath, const char* outputPath)
{
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in)
        return Fail(std::string("cannot read ") + sourcePath);
    ReportType type;
    ReportTypeHeader& header = type.Header();
    std::string line, help, script;
    bool inScript = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (inScript) {
            script += line + "\r\n";
            continue;
        }
        if (line == "Script:") {
            inScript = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return Fail("not a field: " + line);
        const std::string field = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        bool ok = true;
        if (field == "Name")
            ok = CopyField(header.name, sizeof header.name, value, "the name");
        else if (field == "Description")
            ok = CopyField(header.description, sizeof header.description, value, "the description");
        else if (field == "Title")
            ok = CopyField(header.reportTitle, sizeof header.reportTitle, value, "the title");
        else if (field == "Help")
            help += (help.empty() ? "" : "\r\n") + value;
        else if (field == "Graphics")
            header.graphics = static_cast<std::uint32_t>(std::atoi(value.c_str()));
        else if (field == "PageSize")
            header.pageSize = static_cast<std::uint32_t>(std::atoi(value.c_str()));
        else if (field == "Orientation")
            header.orientation = static_cast<std::uint32_t>(std::atoi(value.c_str()));
        else if (field == "NoMargins")
            header.noMargins = static_cast<std::uint32_t>(std::atoi(value.c_str()));
        else if (field == "Input")
            ok = AddInput(header, value);
        else
            ok = Fail("unknown field " + field);
        if (!ok)
            return false;
    }
    if (header.name[0] == '\0')
        return Fail(std::string(sourcePath) + " names no report type");
    if (!CopyField(header.helpText, sizeof header.helpText, help, "the help text") || !type.SetScript(script.c_str()))
        return false;
    type.SaveAsPath(outputPath);
    // The file named on the command line is this tool's output, made again at each build.
    const platform::ReplaceConsent consent(outputPath);
    // A report type made anew starts at the first revision the program gives a saved file.
    header.revision = 0;
    std::uint32_t error = 0;
    if (!type.Save(&error))
        return Fail(std::string("cannot write ") + outputPath + " (system error " + std::to_string(error) + ")");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_report_type <source.stavic> <file.rpt>\n";
        return 2;
    }
    return Make(argv[1], argv[2]) ? 0 : 1;
}
