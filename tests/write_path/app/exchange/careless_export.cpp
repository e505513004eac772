// A writer that goes around the write path: each of its calls is named.
#include <fstream>
#include <string>

void CarelessExport(const std::string& path)
{
    std::ofstream out(path); // made in place: a kill leaves half a file
    // std::ofstream in a comment is no call
    const char* text = "RemoveFile(path) in a string is none either";
    (void)text;
    platform::RemoveFile(path + ".old");
    platform::RenameFileOver(path + ".new", path);
}
