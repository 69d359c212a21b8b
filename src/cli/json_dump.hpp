#pragma once
#include "store/kelvo_doc.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kelvo::cli {

using Json = nlohmann::ordered_json;

Json infoJson(const CKelvoDoc& doc, const std::vector<std::string>& messages);
Json dumpJson(const CKelvoDoc& doc);
Json personJson(const CKelvoDoc& doc, int index);

} // namespace kelvo::cli
