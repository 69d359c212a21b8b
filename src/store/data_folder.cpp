#include "store/data_folder.hpp"

namespace kelvo {

std::string CDataFolder::displayPath(std::string_view name) const
{
    return (current_ / std::string(name)).string();
}

std::optional<CReadResult> CDataFolder::read(std::string_view name, uint64_t maxBytes) const
{
    return readFile(file(name), maxBytes);
}

bool CDataFolder::write(std::string_view name, const void* data, size_t size) const
{
    std::string err;
    if (writeFileAtomic(file(name), data, size, &err))
        return true;
    if (onFailure_)
        onFailure_(displayPath(name));
    return false;
}

} // namespace kelvo
