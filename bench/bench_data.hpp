#pragma once
// The large demo data set (1509 persons) in a temporary folder, shared by the benchmarks that
// need a whole data folder on disk; removed at exit.
#include "store/demo_congregation.hpp"
#include "store/kelvo_doc.hpp"

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace kelvo::bench {

class CQuietPrompter : public CPrompter {
public:
    void message(std::string_view, Icon) override {}
    Answer ask(std::string_view, Buttons, Answer defaultAnswer, Icon) override { return defaultAnswer; }
    bool askPassword(std::string_view, std::string_view) override { return false; }
};

class CLargeDataSet {
public:
    // archives: month archives written beside the data set (the backup copies them).
    explicit CLargeDataSet(int archives = 3) : clock_(CDate{2026, 12, 12})
    {
        root_ = std::filesystem::temp_directory_path() / ("kelvo-bench-" + std::to_string(std::random_device{}()));
        CDemoOptions opt;
        opt.persons = kRecordCapacity - 1;
        opt.archives = archives;
        if (!writeDemoCongregation(data(), opt, prompter_, clock_, &error_))
            return;
        doc_ = std::make_unique<CKelvoDoc>(prompter_, clock_);
        if (!doc_->open(data())) {
            error_ = "opening the demo data set failed";
            doc_.reset();
        }
    }
    ~CLargeDataSet()
    {
        doc_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    CLargeDataSet(const CLargeDataSet&) = delete;
    CLargeDataSet& operator=(const CLargeDataSet&) = delete;

    CKelvoDoc* doc() const { return doc_.get(); }
    std::filesystem::path data() const { return root_ / "data"; }
    const std::filesystem::path& root() const { return root_; }
    const std::string& error() const { return error_; }
    CQuietPrompter& prompter() { return prompter_; }
    const CClock& clock() const { return clock_; }

private:
    CQuietPrompter prompter_;
    CFixedClock clock_;
    std::filesystem::path root_;
    std::unique_ptr<CKelvoDoc> doc_;
    std::string error_;
};

} // namespace kelvo::bench
