// The four windows a user edits a record in (person, source, repository, research objective), as the tests of
// saves and reads the database file refuses drive each of them alike: how each record is stored and opened, the
// field a user types into and that field's text as the database holds it; and the test frame they open in.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/name_record.h"
#include "core/note_text.h"
#include "core/write_transaction.h"
#include "persons/person_record.h"
#include "persons/ui/person_window.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/ui/objective_window.h"
#include "records/ui/repository_window.h"
#include "records/ui/source_window.h"
#include "res/frame_resource.h"
#include "res/person_window_resource.h"
#include "res/research_resource.h"
#include "res/sources_resource.h"
#include "settings/settings.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/message_boxes.h"
#include "ui_common/custom_controls.h"

namespace record_window_cases {

// One kind of record window: how its record is stored and opened, the field a user types into, and that
// field's text as the database holds it.
struct RecordWindowCase {
    const char* what;
    WPARAM kind;
    std::int32_t (*store)(Database& database);
    HWND (*open)(std::int32_t id);
    int field;
    const char* typed;
    std::string (*stored)(Database& database, std::int32_t id);
    TableNumber table;
    const char* titleKey;      // the caption of the box that says the record cannot be read
    const char* unreadableKey; // its text
};

inline std::string StoredPersonName(Database& database, std::int32_t id)
{
    PersonRecord person(database);
    person.ReadAndLoad(id);
    char text[256] = {};
    return person.Name() != nullptr ? person.Name()->FormatEditText(text, sizeof text) : "";
}

inline const RecordWindowCase RecordWindowCases[] = {
    {"person", RecordKindPerson,
     [](Database& database) {
         PersonRecord person(database);
         person.LoadLinked();
         person.Name()->ParseEditText("Ann/Lind/");
         person.Note()->SetText("lived by the sea");
         EXPECT_TRUE(RunWriteTransaction(database, [&] { return person.Save(); }));
         return person.Id();
     },
     OpenPersonWindow, IDC_PERSON_NAME, "Anne/Lind/", StoredPersonName, TablePerson, "PERSON_TITLE",
     "PERSON_UNREADABLE"},
    {"source", RecordKindSource,
     [](Database& database) {
         SourceRecord source(database);
         source.LoadNotes();
         source.SetTitle("Parish register");
         EXPECT_TRUE(source.Save());
         return source.Id();
     },
     OpenSourceWindow, IDC_SOURCE_TITLE, "Parish register of Lund",
     [](Database& database, std::int32_t id) { return std::string(SourceRecord(id, database).row.title); }, TableSource,
     "SOURCE_TITLE", "SOURCE_UNREADABLE"},
    {"repository", RecordKindRepository,
     [](Database& database) {
         RepositoryRecord repository(database);
         repository.LoadLinked();
         repository.SetName("City archive");
         EXPECT_TRUE(RunWriteTransaction(database, [&] { return repository.Save(); }));
         return repository.Id();
     },
     OpenRepositoryWindow, IDC_REPOSITORY_NAME, "City archive of Lund",
     [](Database& database, std::int32_t id) { return std::string(RepositoryRecord(id, database).row.name); },
     TableRepository, "REPOSITORY_TITLE", "REPOS_UNREADABLE"},
    {"research objective", RecordKindObjective,
     [](Database& database) {
         ObjectiveRecord objective(database);
         objective.LoadLinked();
         objective.SetTitle("Parents of Ann");
         EXPECT_TRUE(RunWriteTransaction(database, [&] { return objective.Save(); }));
         return objective.Id();
     },
     OpenObjectiveWindow, IDC_OBJECTIVE_TITLE, "Parents and birth of Ann",
     [](Database& database, std::int32_t id) { return std::string(ObjectiveRecord(id, database).row.title); },
     TableObjective, "RESEARCH_EDIT_TITLE", "RESEARCH_UNREADABLE"},
};

// The boxes shown are exactly one, of `text`, under `caption` ("<null>": none of its own), with the error icon,
// over `owner`.
inline void ExpectOneErrorBox(const test_support::AnsweredBoxes& boxes, const std::string& text,
                              const std::string& caption, HWND owner)
{
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, text);
    EXPECT_EQ(boxes.boxes[0].caption, caption);
    EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(boxes.boxes[0].owner, owner);
}

// A test of the four windows in the test frame.
class RecordWindowCasesTest : public test_support::RecordWindowTest {
protected:
    static void SetUpTestSuite()
    {
        RecordWindowTest::SetUpTestSuite();
        // The person's multimedia page holds a picture preview.
        RegisterCustomControls(AppInstance);
        test_support::RegisterTestWindowClass("PersonWClass", PersonWndProc, 36);
        test_support::RegisterTestWindowClass("SourceWClass", SourceWndProc, 40);
        test_support::RegisterTestWindowClass("RepositoryWClass", RepositoryWndProc, 36);
        test_support::RegisterTestWindowClass(ObjectiveWindowClass, ObjectiveWndProc, ObjectiveWindowExtraBytes);
    }

    // Makes `database` current and opens the frame (of the class `frameClass`) with File > Save in its menu,
    // the windows placed where a user left them.
    static void OpenFrameOver(Database* database, const char* frameClass)
    {
        CurrentSettings.edit.PersonWindowX = 630;
        CurrentSettings.edit.PersonWindowY = 360;
        CurrentSettings.edit.SourceWindowX = 630;
        CurrentSettings.edit.SourceWindowY = 330;
        CurrentSettings.edit.RepositoryWindowX = 500;
        CurrentSettings.edit.RepositoryWindowY = 440;
        CurrentSettings.edit.ResearchWindowX = 520;
        CurrentSettings.edit.ResearchWindowY = 440;
        CurrentDatabase = database;
        test_support::OpenMdiTestFrame(frameClass, {IDM_FILE_SAVE});
    }
};

} // namespace record_window_cases
