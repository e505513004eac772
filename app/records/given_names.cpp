/*
 * Finds, opens or creates the given-names database and reads name groups from it. Opening creates
 * the file only when none exists. Creation builds a temporary file through a ReplacingFile tied to
 * the program's KeptFile holder, adds the NAMES table, closes the file, commits it into place and
 * reopens it at its path. GivenNameGroup finds a name, goes to its main name and collects that
 * name with all its variants.
 */
#include "records/given_names.h"

#include "core/bounded_text.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "platform/file.h"
#include "platform/replacing_file.h"

std::string GivenNamesPath(const std::string& folder)
{
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    return folder + separator + GivenNamesFileName;
}

namespace {

// The program's registration of its given-names database: its creation writes as its holder.
platform::KeptFile& GivenNamesHolder()
{
    // A function-local static, so the whole program has one holder, made on first use.
    static platform::KeptFile holder;
    return holder;
}

} // namespace

void KeepGivenNamesDatabase(const std::string& folder)
{
    if (folder.empty())
        GivenNamesHolder().Release();
    else
        GivenNamesHolder().Keep(GivenNamesPath(folder), KeptDatabaseSuffixes);
}

DatabaseFile* OpenGivenNamesDatabase(const std::string& folder)
{
    const std::string path = GivenNamesPath(folder);
    if (DatabaseFile* file = tlvOpenDatabaseEx(path.c_str(), 0))
        return file;
    if (platform::FileExists(path))
        return nullptr;
    return CreateGivenNamesDatabase(path);
}

DatabaseFile* CreateGivenNamesDatabase(const std::string& path)
{
    // Made beside its place and put there only when whole: a run that ends part-way leaves no file there that
    // a later start would take for a damaged database and never write over.
    platform::ReplacingFile made(&GivenNamesHolder());
    if (!made.Claim(path, EngineCompanionSuffixes))
        return nullptr;
    DatabaseFile* file = tlvCreateDatabaseEx(made.TemporaryPath().c_str(), 0);
    if (file == nullptr)
        return nullptr;
    ColumnDefinition columns[3] = {};
    columns[0] = {TLV_TEXT, 0, static_cast<std::uint16_t>(GivenNameSize), 1, 0};
    columns[1] = {TLV_INT32, 0, 1, 1, 0};
    columns[2] = {TLV_LONGTEXT, 0, 1, 0, 0};
    TableDefinition table = {};
    table.name = "NAMES";
    table.columns = columns;
    table.columnCount = 3;
    bool filled = false;
    {
        EngineTransaction transaction(file, TLV_READWRITE);
        // The low 16 bits of tlvAddTable's answer must equal GivenNamesTable, so that later reads
        // and writes under that number reach this table.
        filled = transaction.Running() && (tlvAddTable(&table, file) & 0xFFFF) == GivenNamesTable;
        // The transaction commits only when the table was added, and the file counts as filled
        // only if that end also succeeded.
        filled = transaction.End(filled) == 0 && filled;
    }
    // Closed before Commit moves the file into place, then opened again at its final path.
    tlvCloseDatabase(file);
    if (!filled || !made.Commit())
        return nullptr;
    return tlvOpenDatabaseEx(path.c_str(), 0);
}

void CloseGivenNamesDatabase(DatabaseFile* file)
{
    if (file != nullptr)
        tlvCloseDatabase(file);
}

std::int32_t AddGivenName(DatabaseFile* file, const char* name, std::int32_t mainId)
{
    GivenNameRow row = {};
    StoreField(row.name, sizeof row.name, name);
    row.mainId = mainId;
    const std::int32_t id = tlvNewID(GivenNamesTable, file);
    // Either a refused id or a failed write gives 0.
    return id > 0 && tlvWriteRecord(GivenNamesTable, id, &row, file) == 0 ? id : 0;
}

int GivenNameRecord::FindNext(const char* name)
{
    // The key is a zero-filled buffer of the column's full size, with the name cut to fit.
    char key[GivenNameSize] = {};
    CopyBounded(key, sizeof key, name);
    const std::int32_t found = tlvFindNextRecord(0, GivenNamesTable, GivenNameColumn, key, file_);
    if (found <= 0 || tlvReadRecord(GivenNamesTable, found, &row, file_) != 0) {
        id_ = 0;
        return 0;
    }
    id_ = found;
    return 1;
}

void GivenNameRecord::LoadVariants()
{
    variants_.clear();
    EngineTransaction transaction(file_, TLV_READ);
    if (!transaction.Running())
        return;
    RecordCollection* collection = tlvFindAll(GivenNamesTable, GivenNameMainColumn, &id_, file_);
    if (collection == nullptr)
        return;
    for (id_ = tlvGetFirstCollRecord(collection); id_ > 0; id_ = tlvGetNextCollRecord(collection)) {
        GivenNameRow variant = {};
        if (tlvReadRecord(GivenNamesTable, id_, &variant, file_) == 0)
            variants_.push_back(variant);
    }
    id_ = 0;
    tlvDeleteColl(collection);
}

std::vector<std::string> GivenNameGroup(DatabaseFile* file, const char* name)
{
    std::vector<std::string> group;
    if (file == nullptr)
        return group;
    GivenNameRecord found(file);
    if (found.FindNext(name) == 0)
        return group;
    // A main name stands for itself; a variant for its main name.
    std::int32_t mainId = found.row.mainId != 0 ? found.row.mainId : found.Id();
    GivenNameRecord main(file);
    if (tlvReadRecord(GivenNamesTable, mainId, &main.row, file) != 0)
        return group;
    group.emplace_back(main.row.name);
    // The id is set just before LoadVariants, which collects by it and leaves it 0.
    main.SetId(mainId);
    main.LoadVariants();
    for (const GivenNameRow& variant : main.Variants())
        group.emplace_back(variant.name);
    return group;
}
