#pragma once
// A main window over a scripted document, for the Qt tests and the screenshots.
#include "app/main_frame.hpp"
#include "app/qt_prompter.hpp"
#include "store/kelvo_doc.hpp"
#include "support/test_support.hpp"

#include <memory>

namespace kelvo::test {

struct CAppFixture {
    CTempFolder dir;
    CScriptedPrompter prompter;
    CFixedClock clock{CDate{2026, 12, 12}};
    CQtPrompter qtPrompter;
    std::unique_ptr<CKelvoDoc> doc;
    std::unique_ptr<CMainFrame> frame;

    explicit CAppFixture(const std::filesystem::path& data = {})
    {
        doc = std::make_unique<CKelvoDoc>(prompter, clock);
        doc->open(data.empty() ? dir.path() : data);
        frame = std::make_unique<CMainFrame>(*doc, qtPrompter, QStringLiteral("/nonexistent"));
    }
};

} // namespace kelvo::test
