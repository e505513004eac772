/*
 * Checks how ReportType reads, upgrades and writes report-type files. Each file is a header whose
 * layout (2048, 3460 or 7188 bytes) follows from the version at offset 8, and the script text
 * comes right after it. FileBuilder lays out headers byte by byte at each layout's offsets. The
 * ReportTypeFiles fixture writes them into a test folder, reads saved files back and lists the
 * folder. The tests call Open, then Header and Script, then Save or SaveAsPath, and compare the
 * saved bytes with the builder's. A refused file must leave the object as it was, and each save
 * shown raises the revision by one, even one that fails.
 */
#include "report/output/report_type.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/little_endian.h"
#include "tests/support/test_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Report-type files as older and current releases wrote them, laid out here field by field at the offsets
// of each layout.
struct FileBuilder {
    // The whole file: header bytes first, then any script appended by Script. It starts
    // zero-filled, so Text needs no terminator of its own.
    Bytes bytes;

    // Builds a zero-filled header of the given layout size with the magic and version set. The
    // refusal cases use a size of 7188 with a version out of range.
    FileBuilder(std::size_t headerSize, std::int32_t version) : bytes(headerSize, 0)
    {
        // Copies five bytes: the four magic characters and the literal's terminating zero. The
        // reader checks that zero too, as the wrong-magic case shows by changing byte 4.
        std::memcpy(bytes.data(), "%VR%", 5);
        // The version at offset 8 decides which layout the reader uses. A negative version goes in
        // as its two's-complement bit pattern, so -5 is read back as -5.
        U32(8, static_cast<std::uint32_t>(version));
    }
    FileBuilder& U32(std::size_t at, std::uint32_t value)
    {
        // Nothing grows the vector here, so at plus four must lie inside the header or script
        // already present.
        platform::PutU32(bytes.data() + at, value);
        return *this;
    }
    FileBuilder& U16(std::size_t at, std::uint16_t value)
    {
        platform::PutU16(bytes.data() + at, value);
        return *this;
    }
    // Copies the text without its terminator, so the zeros already there end it, unless the text
    // fills its whole field.
    FileBuilder& Text(std::size_t at, const char* text)
    {
        std::memcpy(bytes.data() + at, text, std::strlen(text));
        return *this;
    }
    FileBuilder& Script(const char* text)
    {
        // Appends after the header, where the reader starts the script.
        bytes.insert(bytes.end(), text, text + std::strlen(text));
        return *this;
    }
};

// A 2048-byte file: "Old", graphics, two inputs, page options and revision 7.
FileBuilder Old2048(std::int32_t version = 9000)
{
    FileBuilder file(2048, version);
    // Offsets of the 2048 layout: name 12, description 44, graphics 300 and input count 304. There
    // are no title or help fields in this layout.
    file.Text(12, "Old").Text(44, "An old report").U32(300, 1).U32(304, 2);
    // Input records start at 308 and are 49 bytes each: a kind byte, the variable name at +1 and
    // the label at +17.
    file.bytes[308] = InputPerson;
    file.Text(309, "who").Text(325, "Person");
    file.bytes[308 + 49] = InputString;
    file.Text(308 + 49 + 1, "caption").Text(308 + 49 + 17, "Caption");
    // Page options at 700: no-margins 1, page size 5, orientation 1, revision 7. They are read
    // back as noMargins, pageSize, orientation and revision.
    file.U32(700, 1).U32(704, 5).U32(708, 1).U32(712, 7);
    return file;
}

// A 3460-byte file with one small-integer input.
FileBuilder Old3460(std::int32_t version = 10150)
{
    FileBuilder file(3460, version);
    // The 3460 layout adds a title at 300 and help at 364, and moves graphics and the input count
    // to 1388 and 1392.
    file.Text(12, "Middle").Text(44, "desc").Text(300, "The title").Text(364, "Some help").U32(1388, 0).U32(1392, 1);
    // Records start at 1396, with kind, variable name at +1 and label at +17 as in the 2048
    // layout.
    file.bytes[1396] = InputSmallInteger;
    file.Text(1397, "depth").Text(1413, "Generations");
    // A 16-bit flags word at +50, then the initial value 4, minimum 1 and maximum 20 as 32-bit
    // words. InputOptional is what makes IsOptional true.
    file.U16(1396 + 50, InputOptional).U32(1396 + 52, 4).U32(1396 + 56, 1).U32(1396 + 60, 20);
    // Page options at 3444: no-margins 0, page size 16, orientation 0, revision 3.
    file.U32(3444, 0).U32(3448, 16).U32(3452, 0).U32(3456, 3);
    return file;
}

// A current file with a select input and a colour input.
FileBuilder Current(std::int32_t version = 10403)
{
    FileBuilder file(7188, version);
    // The current layout keeps the 3460 offsets up to the first record at 1396.
    file.Text(12, "Current").Text(44, "Now").Text(300, "Title").Text(364, "Help").U32(1388, 1).U32(1392, 2);
    // Records are 180 bytes here, so 32 of them end at 1396 + 32 * 180 = 7156, where the page
    // options begin. That is why 33 inputs are refused.
    file.bytes[1396] = InputSelect;
    // The select input's choices text starts at +52, the same offset where the colour record below
    // keeps its flags word.
    file.Text(1397, "mode").Text(1413, "Mode").Text(1396 + 52, "one|two|three");
    file.bytes[1396 + 180] = InputColor;
    file.Text(1396 + 181, "tint").Text(1396 + 197, "Tint");
    // Flags at +52 with two unused bytes after them, and the initial value at +56. The minimum and
    // maximum at +60 and +64 stay zero.
    file.U16(1396 + 180 + 52, InputOptional).U32(1396 + 180 + 56, 0x00FF8040);
    // Page options at 7156: no-margins 1, page size 12, orientation 1, revision 5. The bytes from
    // 7172 to 7188 are reserved.
    file.U32(7156, 1).U32(7160, 12).U32(7164, 1).U32(7168, 5);
    return file;
}

// Each test gets its own TestFolder, and Write, Read and FolderEntries all work inside it.
class ReportTypeFiles : public ::testing::Test {
protected:
    // Writes the bytes to a file in the folder, replacing one of the same name, and returns its
    // path. Tests that call it twice without a name overwrite type.rpt.
    std::string Write(const Bytes& bytes, const char* name = "type.rpt")
    {
        const std::string path = (folder_ / name).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Reads a whole file back as bytes, for comparing with what a builder produced.
    static Bytes Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Lists the file names in the folder, used to check that a failed save leaves no other file
    // behind.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    test_support::TestFolder folder_;
};

TEST_F(ReportTypeFiles, EachVersionIsReadInTheLayoutItCallsFor)
{
    const struct {
        std::int32_t version;
        // 0 marks a version that Open refuses whatever the file's size.
        std::size_t layout; // 0: refused
        ReportTypeLoadResult result;
    } cases[] = {
        {94, 0, ReportTypeLoadResult::OlderVersion},     {95, 2048, ReportTypeLoadResult::Loaded},
        {10099, 2048, ReportTypeLoadResult::Loaded},     {10100, 3460, ReportTypeLoadResult::Loaded},
        {10199, 3460, ReportTypeLoadResult::Loaded},     {10200, 7188, ReportTypeLoadResult::Loaded},
        {10403, 7188, ReportTypeLoadResult::Loaded},     {10404, 0, ReportTypeLoadResult::NewerVersion},
        {-5, 0, ReportTypeLoadResult::OlderVersion},
    };
    // A refused version still gets a full 7188-byte file, so only the version can cause the
    // refusal. The bounds tested are 95, 10100, 10200 and 10404.
    for (const auto& c : cases) {
        // The script starts where the layout ends: the bytes before it belong to the header.
        FileBuilder file(c.layout == 0 ? 7188 : c.layout, c.version);
        file.Text(12, "Name").Script("PRINT 1\r\n");
        ReportType type;
        EXPECT_EQ(type.Open(Write(file.bytes).c_str()), c.result) << c.version;
        // A refused open leaves the fresh object's script empty.
        if (c.layout == 0) {
            EXPECT_STREQ(type.Script(), "") << c.version;
            continue;
        }
        // ReportTypeHeaderSizeOf gives the size the builder used; for example, 10199 maps to 3460
        // and 10200 to 7188.
        EXPECT_EQ(ReportTypeHeaderSizeOf(c.version), c.layout) << c.version;
        EXPECT_STREQ(type.Header().name, "Name") << c.version;
        EXPECT_EQ(type.Header().version, c.version) << c.version;
        EXPECT_STREQ(type.Script(), "PRINT 1\r\n") << c.version;
    }
}

TEST_F(ReportTypeFiles, TheRefusalsNameTheirMessages)
{
    // Each refusal maps to a message key. CannotRead and Loaded have none and give null.
    EXPECT_STREQ(ReportTypeLoadMessageKey(ReportTypeLoadResult::CannotOpen), "REPORTTYPE_OPENERROR_INVALIDPATH");
    EXPECT_STREQ(ReportTypeLoadMessageKey(ReportTypeLoadResult::NotReportType), "REPORTTYPE_OPENERROR_NOREPORT");
    EXPECT_STREQ(ReportTypeLoadMessageKey(ReportTypeLoadResult::OlderVersion), "REPORTTYPE_OPENERROR_WRONGVERSION");
    EXPECT_STREQ(ReportTypeLoadMessageKey(ReportTypeLoadResult::NewerVersion), "REPORTTYPE_OPENERROR_NEWERVERSION");
    EXPECT_EQ(ReportTypeLoadMessageKey(ReportTypeLoadResult::CannotRead), nullptr);
    EXPECT_EQ(ReportTypeLoadMessageKey(ReportTypeLoadResult::Loaded), nullptr);
}

TEST_F(ReportTypeFiles, DamagedFilesAreRefusedAndLeaveTheObjectAsItWas)
{
    // Each case starts from a valid file and spoils one thing about it.
    Bytes wrongMagic = Current().bytes;
    wrongMagic[4] = 'X'; // the magic's zero byte counts too
    Bytes shortCurrent = Current().bytes;
    // 3000 bytes pass the 2048 minimum but fall short of the 7188 that version 10403 calls for.
    shortCurrent.resize(3000); // a current version in fewer bytes than its header
    Bytes short3460 = Old3460().bytes;
    // One byte short of each old layout.
    short3460.resize(3459);
    Bytes short2048 = Old2048().bytes;
    short2048.resize(2047);
    const struct {
        const char* what;
        Bytes bytes;
        ReportTypeLoadResult result;
    } cases[] = {
        {"shorter than 2048 bytes", short2048, ReportTypeLoadResult::NotReportType},
        {"empty", Bytes(), ReportTypeLoadResult::NotReportType},
        {"wrong magic", wrongMagic, ReportTypeLoadResult::NotReportType},
        {"current version, short file", shortCurrent, ReportTypeLoadResult::NotReportType},
        {"3460 layout, short file", short3460, ReportTypeLoadResult::NotReportType},
        {"9 inputs in the 2048 layout", Old2048().U32(304, 9).bytes, ReportTypeLoadResult::NotReportType},
        {"33 inputs in the 3460 layout", Old3460().U32(1392, 33).bytes, ReportTypeLoadResult::NotReportType},
        {"33 inputs", Current().U32(1392, 33).bytes, ReportTypeLoadResult::NotReportType},
        {"a negative input count", Current().U32(1392, 0xFFFFFFFF).bytes, ReportTypeLoadResult::NotReportType},
    };
    for (const auto& c : cases) {
        ReportType type;
        // The object is filled first, so the checks below show that a refused file changes neither
        // the header nor the script.
        type.Header().revision = 42;
        std::strcpy(type.Header().name, "Before");
        type.SetScript("kept");
        EXPECT_EQ(type.Open(Write(c.bytes).c_str()), c.result) << c.what;
        EXPECT_STREQ(type.Header().name, "Before") << c.what;
        EXPECT_EQ(type.Header().revision, 42u) << c.what;
        EXPECT_STREQ(type.Script(), "kept") << c.what;
    }

    // The largest counts that fit load.
    ReportType eight;
    // Eight inputs fill the 2048 layout and still load, one below the refused nine.
    EXPECT_EQ(eight.Open(Write(Old2048().U32(304, 8).bytes).c_str()), ReportTypeLoadResult::Loaded);
    EXPECT_EQ(eight.Header().inputCount, 8);
    ReportType none;
    // A path with no file behind it gives CannotOpen.
    EXPECT_EQ(none.Open((folder_ / "missing.rpt").string().c_str()), ReportTypeLoadResult::CannotOpen);
}

TEST_F(ReportTypeFiles, AFileOfExactlyItsHeaderHasAnEmptyScript)
{
    // These files end right at their header. The script loaded is empty and replaces what the
    // object held.
    for (const Bytes& bytes : {Old2048().bytes, Old3460().bytes, Current().bytes}) {
        ReportType type;
        type.SetScript("old script");
        ASSERT_EQ(type.Open(Write(bytes).c_str()), ReportTypeLoadResult::Loaded) << bytes.size();
        EXPECT_STREQ(type.Script(), "") << bytes.size();
    }
}

TEST_F(ReportTypeFiles, The2048LayoutUpgradesWithRequiredInputsAndNoTitle)
{
    ReportType type;
    ASSERT_EQ(type.Open(Write(Old2048().Script("PRINT \"x\"\r\n").bytes).c_str()), ReportTypeLoadResult::Loaded);
    const ReportTypeHeader& header = type.Header();
    EXPECT_EQ(header.version, 9000);
    EXPECT_STREQ(header.name, "Old");
    EXPECT_STREQ(header.description, "An old report");
    // The 2048 layout has no title or help, so both come out empty.
    EXPECT_STREQ(header.reportTitle, "");
    EXPECT_STREQ(header.helpText, "");
    EXPECT_EQ(header.graphics, 1u);
    ASSERT_EQ(header.inputCount, 2);
    EXPECT_EQ(header.inputs[0].kind, InputPerson);
    EXPECT_STREQ(header.inputs[0].variableName, "who");
    EXPECT_STREQ(header.inputs[0].label, "Person");
    EXPECT_EQ(header.inputs[1].kind, InputString);
    EXPECT_STREQ(header.inputs[1].variableName, "caption");
    EXPECT_STREQ(header.inputs[1].label, "Caption");
    // Its inputs carry no flags or values, so they load as required with zero initial, minimum and
    // maximum.
    for (int n = 0; n < 2; ++n) {
        EXPECT_FALSE(header.inputs[n].IsOptional());
        EXPECT_EQ(header.inputs[n].initialValue, 0u);
        EXPECT_EQ(header.inputs[n].minimum, 0u);
        EXPECT_EQ(header.inputs[n].maximum, 0u);
    }
    // Page options read from 700 reach the same fields as in later layouts.
    EXPECT_EQ(header.noMargins, 1u);
    EXPECT_EQ(header.pageSize, 5u);
    EXPECT_EQ(header.orientation, 1u);
    EXPECT_EQ(header.revision, 7u);
    EXPECT_STREQ(type.Script(), "PRINT \"x\"\r\n");
}

TEST_F(ReportTypeFiles, The3460LayoutKeepsFlagsAndValues)
{
    ReportType type;
    ASSERT_EQ(type.Open(Write(Old3460().Script("END").bytes).c_str()), ReportTypeLoadResult::Loaded);
    const ReportTypeHeader& header = type.Header();
    EXPECT_STREQ(header.reportTitle, "The title");
    EXPECT_STREQ(header.helpText, "Some help");
    ASSERT_EQ(header.inputCount, 1);
    const ReportTypeInput& input = header.inputs[0];
    EXPECT_EQ(input.kind, InputSmallInteger);
    EXPECT_STREQ(input.variableName, "depth");
    EXPECT_STREQ(input.label, "Generations");
    // Flags and values survive as stored: optional, with 4, 1 and 20.
    EXPECT_TRUE(input.IsOptional());
    EXPECT_EQ(input.initialValue, 4u);
    EXPECT_EQ(input.minimum, 1u);
    EXPECT_EQ(input.maximum, 20u);
    EXPECT_EQ(header.pageSize, 16u);
    EXPECT_EQ(header.revision, 3u);
    EXPECT_STREQ(type.Script(), "END");
}

// The fields of an old file reach the current layout. Its header's other bytes keep what was read there, which
// behind a 2048-byte header is script; they mean nothing, and no field takes any of them. The reserved bytes
// become zero.
TEST_F(ReportTypeFiles, AnOldFileSavesInTheCurrentLayoutItsFieldsTakingNothingOfItsScript)
{
    // A 6002-character script behind a 2048-byte header reaches 8050 bytes, past offset 7188. So
    // every header byte the current layout covers was script in this file.
    FileBuilder old = Old2048();
    std::string script(6000, 'S');
    script += "\r\n";
    old.Script(script.c_str());
    const std::string path = Write(old.bytes);
    ReportType type;
    ASSERT_EQ(type.Open(path.c_str()), ReportTypeLoadResult::Loaded);
    EXPECT_EQ(type.Header().version, 9000); // kept until saved
    // Save writes the current layout whatever version was read.
    ASSERT_TRUE(type.Save());

    const Bytes saved = Read(path);
    ASSERT_EQ(saved.size(), 7188 + script.size());
    EXPECT_EQ(std::memcmp(saved.data(), "%VR%", 5), 0);
    // The version becomes 10403, the current one.
    EXPECT_EQ(platform::GetU32(saved.data() + 8), 10403u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data() + 12)), "Old");
    // Offsets 300 and 364 held other data in the 2048 file. The empty title and help are written
    // over them.
    EXPECT_EQ(saved[300], 0) << "no report title";
    EXPECT_EQ(saved[364], 0) << "no help text";
    EXPECT_EQ(platform::GetU32(saved.data() + 1388), 1u);
    EXPECT_EQ(platform::GetU32(saved.data() + 1392), 2u);
    EXPECT_EQ(saved[1396], InputPerson);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data() + 1397)), "who");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data() + 1413)), "Person");
    EXPECT_EQ(saved[1396 + 180], InputString);
    // Both inputs come out required with zero values, as the upgrade gave them.
    for (std::size_t record : {1396u, 1396u + 180u}) {
        EXPECT_EQ(platform::GetU16(saved.data() + record + 52), 0u) << "required";
        for (std::size_t at : {56u, 60u, 64u})
            EXPECT_EQ(platform::GetU32(saved.data() + record + at), 0u) << record << " + " << at;
    }
    EXPECT_EQ(platform::GetU32(saved.data() + 7156), 1u);
    EXPECT_EQ(platform::GetU32(saved.data() + 7160), 5u);
    EXPECT_EQ(platform::GetU32(saved.data() + 7164), 1u);
    // Revision 7 read from the old file is raised to 8 by the save.
    EXPECT_EQ(platform::GetU32(saved.data() + 7168), 8u);
    // The reserved bytes are zeroed instead of keeping the script bytes read there.
    EXPECT_EQ(Bytes(saved.begin() + 7172, saved.begin() + 7188), Bytes(16, 0));
    // The records past the count hold the script's bytes that were read there.
    EXPECT_EQ(Bytes(saved.begin() + 1396 + 2 * 180, saved.begin() + 7156),
              Bytes(old.bytes.begin() + 1396 + 2 * 180, old.bytes.begin() + 7156));
    // The script follows the 7188-byte header unchanged.
    EXPECT_EQ(std::string(saved.begin() + 7188, saved.end()), script);

    // Opened again, the file reads as a current one with the same fields and script.
    ReportType again;
    ASSERT_EQ(again.Open(path.c_str()), ReportTypeLoadResult::Loaded);
    EXPECT_EQ(again.Header().version, 10403);
    EXPECT_STREQ(again.Header().reportTitle, "");
    EXPECT_STREQ(again.Header().helpText, "");
    EXPECT_EQ(again.Header().inputCount, 2);
    EXPECT_EQ(again.Header().graphics, 1u);
    EXPECT_STREQ(again.Script(), script.c_str());
}

// A header is kept byte for byte: a byte that no field holds keeps what the file had there (a report type
// written elsewhere may use them), also when the fields change; a report type never read has zeros there.
TEST_F(ReportTypeFiles, TheBytesNoFieldHoldsKeepWhatTheFileHad)
{
    FileBuilder file = Current();
    const struct {
        std::size_t from, to;
    } unheld[] = {
        {5, 8},                             // the padding after the magic
        {12 + 8, 44},                       // the name's bytes after "Current" and its zero
        {300 + 6, 364},                     // the title's after "Title"
        {1396 + 49, 1396 + 52},             // the unused bytes of a record
        {1396 + 52 + 14, 1396 + 180},       // the select input's after its choices
        {1576 + 54, 1576 + 56},             // the colour input's unused bytes
        {1576 + 68, 1576 + 180},
        {1396 + 2 * 180, 7156},             // the records past the count
        {7172, 7188},                       // the reserved bytes
    };
    // Marks every byte outside the fields. The value 0x80 + at % 97 varies with the offset, so a
    // shifted or reordered copy would not match.
    for (const auto& range : unheld)
        for (std::size_t at = range.from; at < range.to; ++at)
            file.bytes[at] = static_cast<std::uint8_t>(0x80 + at % 97);
    file.Script("PRINT 1\r\n");
    const std::string path = Write(file.bytes);
    ReportType type;
    ASSERT_EQ(type.Open(path.c_str()), ReportTypeLoadResult::Loaded);
    ASSERT_TRUE(type.Save());
    Bytes expected = file.bytes;
    // Revision 5 becomes 6, and every other byte, the marks included, is written back.
    platform::PutU32(expected.data() + 7168, 6);
    EXPECT_EQ(Read(path), expected) << "only the revision changes";

    // Fields changed: each is written, and the bytes around them stay.
    ReportTypeHeader& header = type.Header();
    // Only the text and its terminator are written: "Now" and its zero overwrite "Curr", and the
    // old name's "ent" and its zero stay behind in the field.
    std::snprintf(header.name, sizeof header.name, "%s", "Now");
    // Dropping to one input leaves the second record's bytes in the file as they were.
    header.inputCount = 1;
    header.pageSize = 3;
    ASSERT_TRUE(type.Save());
    platform::PutU32(expected.data() + 7168, 7);
    std::memcpy(expected.data() + 12, "Now", 4);
    platform::PutU32(expected.data() + 1392, 1);
    platform::PutU32(expected.data() + 7160, 3);
    EXPECT_EQ(Read(path), expected);
    ReportType again;
    ASSERT_EQ(again.Open(path.c_str()), ReportTypeLoadResult::Loaded);
    EXPECT_STREQ(again.Header().name, "Now");
    EXPECT_EQ(again.Header().inputCount, 1);
    // The first record is written back with its choices intact.
    EXPECT_STREQ(again.Header().inputs[0].choices, "one|two|three");

    // Never read: nothing but the fields.
    ReportType fresh;
    // A report type that was never opened holds a zero header, so only the fields set here and
    // zeros appear.
    std::snprintf(fresh.Header().name, sizeof fresh.Header().name, "%s", "Fresh");
    fresh.Header().inputCount = 1;
    fresh.Header().inputs[0].kind = InputFlag;
    const std::string made = (folder_ / "fresh.rpt").string();
    // SaveAsPath gives the path. Save then writes a 7188-byte header with an empty script.
    fresh.SaveAsPath(made.c_str());
    ASSERT_TRUE(fresh.Save());
    const Bytes written = Read(made);
    ASSERT_EQ(written.size(), 7188u);
    for (const auto& range : unheld)
        for (std::size_t at = range.from; at < range.to; ++at)
            EXPECT_EQ(written[at], 0) << at;
}

TEST_F(ReportTypeFiles, ACurrentFileReadsAndSavesBackTheSameFields)
{
    const std::string path = Write(Current().Script("PRINT mode\r\n").bytes);
    ReportType type;
    ASSERT_EQ(type.Open(path.c_str()), ReportTypeLoadResult::Loaded);
    const ReportTypeHeader& header = type.Header();
    ASSERT_EQ(header.inputCount, 2);
    EXPECT_EQ(header.inputs[0].kind, InputSelect);
    EXPECT_STREQ(header.inputs[0].choices, "one|two|three");
    EXPECT_EQ(header.inputs[1].kind, InputColor);
    EXPECT_TRUE(header.inputs[1].IsOptional());
    EXPECT_EQ(header.inputs[1].initialValue, 0x00FF8040u);
    // Saved with nothing changed, the file matches the one written above except that revision 5
    // becomes 6.
    ASSERT_TRUE(type.Save());

    // Saved again, the file is the one written above with the revision raised.
    Bytes expected = Current().Script("PRINT mode\r\n").U32(7168, 6).bytes;
    EXPECT_EQ(Read(path), expected);
}

TEST_F(ReportTypeFiles, TextsThatFillTheirFieldsAreCutToIt)
{
    FileBuilder file = Current();
    // Fills the 32-byte name field with no terminator. The reader keeps 31 characters so that the
    // string stays terminated.
    std::memset(file.bytes.data() + 12, 'N', 32);  // the name without a terminating zero
    // A 16-byte variable name likewise comes back with 15 characters.
    std::memset(file.bytes.data() + 1397, 'v', 16); // and a variable name
    ReportType type;
    ASSERT_EQ(type.Open(Write(file.bytes).c_str()), ReportTypeLoadResult::Loaded);
    EXPECT_EQ(std::string(type.Header().name), std::string(31, 'N'));
    EXPECT_EQ(std::string(type.Header().inputs[0].variableName), std::string(15, 'v'));
}

TEST_F(ReportTypeFiles, EverySaveRaisesTheRevisionAndSaveAsStartsAgain)
{
    const std::string path = Write(Current().bytes);
    ReportType type;
    ASSERT_EQ(type.Open(path.c_str()), ReportTypeLoadResult::Loaded);
    // Three saves raise revision 5 to 8, both in memory and at offset 7168.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(type.Save());
    EXPECT_EQ(type.Header().revision, 8u);
    EXPECT_EQ(platform::GetU32(Read(path).data() + 7168), 8u);

    const std::string other = (folder_ / "other.rpt").string();
    // After SaveAsPath, the first save to the new file writes revision 2, and the old file keeps
    // 8.
    type.SaveAsPath(other.c_str());
    EXPECT_STREQ(type.Path(), other.c_str());
    ASSERT_TRUE(type.Save());
    EXPECT_EQ(platform::GetU32(Read(other).data() + 7168), 2u);
    EXPECT_EQ(platform::GetU32(Read(path).data() + 7168), 8u);
}

TEST_F(ReportTypeFiles, ALongPathIsCutTo259Characters)
{
    // With 300 characters, Open fails, yet Path keeps the first 259.
    const std::string path(300, 'p');
    ReportType type;
    EXPECT_EQ(type.Open(path.c_str()), ReportTypeLoadResult::CannotOpen);
    EXPECT_EQ(std::string(type.Path()), path.substr(0, 259));
}

TEST_F(ReportTypeFiles, AFailedSaveLeavesTheOldFileAndTheObjectModified)
{
    const Bytes old = Current().Script("old").bytes;
    const std::string path = Write(old);
    ReportType type;
    ASSERT_EQ(type.Open(path.c_str()), ReportTypeLoadResult::Loaded);
    EXPECT_FALSE(type.IsModified());
    type.SetScript("new script");
    // The mutating steps of a save: write, flush, rename.
    for (int step = 1; step <= 3; ++step) {
        // Each attempt marks the object modified and makes the step-th file operation of the save
        // fail: the write, the flush or the rename.
        type.SetModified(true);
        const std::uint32_t revision = type.Header().revision;
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, step);
        const bool saved = type.Save();
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        EXPECT_FALSE(saved) << step;
        EXPECT_TRUE(type.IsModified()) << step;
        // The revision is raised even when the save fails, by one per attempt.
        EXPECT_EQ(type.Header().revision, revision + 1) << step;
        // The original file is untouched, and no other file is left in the folder.
        EXPECT_EQ(Read(path), old) << step;
        EXPECT_EQ(FolderEntries(), std::vector<std::string> {"type.rpt"}) << step;
    }
    ASSERT_TRUE(type.Save());
    EXPECT_FALSE(type.IsModified());

    // Nowhere to write: the system's reason comes back; a report type never saved has no path.
    ReportType nowhere;
    // The folder in this path does not exist.
    nowhere.SaveAsPath((folder_ / "no folder" / "x.rpt").string().c_str());
    std::uint32_t error = 0;
    EXPECT_FALSE(nowhere.Save(&error));
    // Save reports the system's error code through its argument.
    EXPECT_NE(error, 0u);
    ReportType unsaved;
    // With no path at all, Save fails and sets the error to zero.
    EXPECT_FALSE(unsaved.Save(&error));
    EXPECT_EQ(error, 0u);
}

TEST_F(ReportTypeFiles, TheUpgradesConvertAHeaderAsReadFromTheFile)
{
    ReportType type;
    // The upgrades take raw header bytes as read from a file, not a path.
    ASSERT_TRUE(type.UpgradeHeader2048(Old2048().bytes.data()));
    EXPECT_STREQ(type.Header().name, "Old");
    EXPECT_EQ(type.Header().inputCount, 2);
    ASSERT_TRUE(type.UpgradeHeader3460(Old3460().bytes.data()));
    EXPECT_STREQ(type.Header().name, "Middle");
    EXPECT_EQ(type.Header().inputs[0].maximum, 20u);
    // The second input of the 2048 file is gone with the upgrade of the 3460 one.
    EXPECT_EQ(type.Header().inputs[1].kind, 0);
    // Nine inputs are refused, and the header stays as the 3460 upgrade left it.
    EXPECT_FALSE(type.UpgradeHeader2048(Old2048().U32(304, 9).bytes.data()));
    EXPECT_STREQ(type.Header().name, "Middle");
}

TEST_F(ReportTypeFiles, AScriptBufferIsZeroFilled)
{
    ReportType type;
    // A 16-byte buffer of zeros, so text copied into it is terminated without writing a zero.
    char* buffer = type.SetScriptSize(16);
    ASSERT_NE(buffer, nullptr);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(buffer[n], 0);
    std::memcpy(buffer, "PRINT 1", 7);
    EXPECT_STREQ(type.Script(), "PRINT 1");
}

} // namespace

// Loading the script turns each lone LF into CR LF and leaves CR LF and a lone CR as they are.
TEST_F(ReportTypeFiles, BareLineFeedsBecomeCrLfSoThatTheRunAndTheEditorCountTheSameLines)
{
    const struct {
        const char* stored;
        const char* loaded;
    } cases[] = {
        {"PRINT 1\nPRINT 2\n", "PRINT 1\r\nPRINT 2\r\n"},
        {"\nA\r\nB\n\nC", "\r\nA\r\nB\r\n\r\nC"},
        {"A\r\nB\rC", "A\r\nB\rC"}, // CR LF and a lone CR are line ends to both already
        {"", ""},
    };
    // A leading LF and two LFs in a row each become CR LF, and the empty script stays empty.
    for (const auto& c : cases) {
        ReportType type;
        ASSERT_EQ(type.Open(Write(Current().Script(c.stored).bytes).c_str()), ReportTypeLoadResult::Loaded);
        EXPECT_STREQ(type.Script(), c.loaded) << c.stored;
    }
}
