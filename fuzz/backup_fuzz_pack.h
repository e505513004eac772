// A database packed as a backup holds it: a backup's header (of a fixed origin and time) and the database's
// bytes in one gzip stream. The backup fuzz target and the program that writes its seeds share it.
#pragma once

#include "exchange/backup.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace backup_fuzz {

inline bool PackDatabase(const std::string& backupPath, const std::uint8_t* data, std::size_t size)
{
    BackupHeader header;
    const std::string origin = "C:\\Family\\origin.vdb";
    origin.copy(header.originPath, sizeof header.originPath - 1);
    header.time = {2024, 3, 2, 5, 14, 9, 41, 250};
    std::uint8_t bytes[BackupHeaderSize];
    EncodeBackupHeader(header, bytes);
    gzFile file = gzopen(backupPath.c_str(), "wb1");
    if (file == nullptr)
        return false;
    const bool written = gzwrite(file, bytes, BackupHeaderSize) == static_cast<int>(BackupHeaderSize) &&
                         (size == 0 || gzwrite(file, data, static_cast<unsigned>(size)) == static_cast<int>(size));
    return gzclose(file) == Z_OK && written;
}

} // namespace backup_fuzz
