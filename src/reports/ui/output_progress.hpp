#pragma once
// The progress of long printing and PDF output: a dialog that shows itself when the work takes
// more than about a second, with the pages done of all and "Peruuta", which stops the output.
#include "reports/qt/report_printing.hpp"

#include <QString>

#include <memory>
#include <string_view>

class QProgressDialog;
class QWidget;

namespace kelvo {

class COutputProgress {
public:
    // labelFormat: a text with %1 (pages done) and %2 (pages in all).
    COutputProgress(QWidget* parent, std::string_view title, std::string_view labelFormat);
    ~COutputProgress();
    COutputProgress(const COutputProgress&) = delete;
    COutputProgress& operator=(const COutputProgress&) = delete;

    // The page callback for the output functions; false once "Peruuta" was pressed.
    PageProgress callback();
    bool stopped() const;
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QString format_;
};

} // namespace kelvo
