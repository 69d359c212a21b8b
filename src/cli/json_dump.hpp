#pragma once
#include "reports/recording_canvas.hpp"
#include "store/kelvo_doc.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kelvo::cli {

using Json = nlohmann::ordered_json;

Json infoJson(const CKelvoDoc& doc, const std::vector<std::string>& messages);
Json dumpJson(const CKelvoDoc& doc);
Json personJson(const CKelvoDoc& doc, int index);
// Group g (1-20) as dump shows it.
Json groupJson(const CKelvoDoc& doc, int g);
// One drawn item of a laid-out report or card: page (1-based), type, position and what it draws.
Json drawnItemJson(const CDrawnItem& item);

} // namespace kelvo::cli
