#pragma once
// The program's window catalogue opened on the demo congregation (or a given data folder, never
// saved), for the checks that concern every window and for their pictures.
#include "app/app_test_support.hpp"
#include "app/window_catalogue.hpp"

#include <filesystem>
#include <memory>

namespace kelvo::test {

using kelvo::CInspect;
using kelvo::CWindowCase;
using kelvo::inspectModal;
using kelvo::inspectShown;
using kelvo::windowCatalogue;

struct CCatalogueData {
    std::unique_ptr<CDemoFixture> demo;
    CScriptedPrompter ownPrompter;
    CFixedClock clock{CDate{2026, 12, 12}};
    std::unique_ptr<CKelvoDoc> opened;

    explicit CCatalogueData(const std::filesystem::path& data)
    {
        if (data.empty()) {
            demo = std::make_unique<CDemoFixture>(40, CDate{2026, 12, 12});
        } else {
            opened = std::make_unique<CKelvoDoc>(ownPrompter, clock);
            if (!opened->open(data))
                qFatal("the data folder did not open");
        }
    }
    CKelvoDoc& data() { return demo ? *demo->doc : *opened; }
    CPrompter& dataPrompter() { return demo ? static_cast<CPrompter&>(demo->prompter) : ownPrompter; }
};

struct CCatalogueEnv : CCatalogueData, CWindowEnv {
    explicit CCatalogueEnv(QString help, const std::filesystem::path& data = {})
        : CCatalogueData(data), CWindowEnv(CCatalogueData::data(), dataPrompter(), std::move(help))
    {
    }
};

} // namespace kelvo::test
