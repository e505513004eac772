// One probe more than the table allows.
void Probe(const std::string& target)
{
    platform::File::Open(target, {platform::FileAccess::ReadWrite, platform::FileShare::None});
    platform::File::Open(target + "2", {platform::FileAccess::ReadWrite, platform::FileShare::None});
    platform::RemoveFile(target);
}
