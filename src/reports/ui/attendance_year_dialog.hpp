#pragma once
// "Vuosi/kuukausi kokousten läsnäolijamäärät": the two meetings, the attendance form of the one
// selected, "&Tulosta" and "&Valmis".
#include "reports/page_engine.hpp"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace kelvo {

class CKelvoDoc;
class CFormPage;

class CAttendanceYearDialog : public QDialog {
    Q_OBJECT
public:
    CAttendanceYearDialog(const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts,
                          QWidget* parent = nullptr);

    QListWidget* meetingList() const { return meetings_; }
    CFormPage* formPage() const { return page_; }
    QPushButton* printButton() const { return print_; }
    int meeting() const;

private:
    const CKelvoDoc& doc_;
    CViewState view_;
    const CReportFonts& fonts_;
    QListWidget* meetings_ = nullptr;
    CFormPage* page_ = nullptr;
    QPushButton* print_ = nullptr;
};

} // namespace kelvo
