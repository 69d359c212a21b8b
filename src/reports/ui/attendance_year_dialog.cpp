/*
 * Shows the document's two attendance blocks in a list and, in a scrolling CFormPage, the
 * attendance form of the selected block. Changing the row gives the page a new drawing routine
 * bound to that block index. The print button builds the same routine and passes it to
 * printFormWithDialog under the window title. The constructor then sizes the window to the whole
 * form, limited to nine tenths of the screen.
 */
#include "reports/ui/attendance_year_dialog.hpp"

#include "base/codec.hpp"
#include "reporting/attendance_strings.hpp"
#include "reporting/ui/ui_text.hpp"
#include "reports/attendance_form.hpp"
#include "reports/ui/form_printing.hpp"
#include "store/kelvo_doc.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelvo {

CAttendanceYearDialog::CAttendanceYearDialog(const CKelvoDoc& doc, const CViewState& view, const CReportFonts& fonts,
                                             QWidget* parent)
    : QDialog(parent), doc_(doc), view_(view), fonts_(fonts)
{
    setObjectName(QStringLiteral("attendance-year"));
    setWindowTitle(qtText(txt::kAttendanceYearTitle));

    meetings_ = new QListWidget(this);
    // Blocks 0 and 1; the stored names are cp1252 and are converted to UTF-8 for display.
    for (int block = 0; block < 2; ++block)
        meetings_->addItem(qtText(cp1252ToUtf8(doc.attendance().name(block))));
    // Exactly two rows high plus the frame, so the list never needs to scroll.
    meetings_->setFixedHeight(meetings_->sizeHintForRow(0) * 2 + 2 * meetings_->frameWidth() + 4);
    meetings_->setMinimumWidth(meetings_->sizeHintForColumn(0) + 32);
    auto* title = new QLabel(qtText(txt::kMeetingList), this);
    title->setBuddy(meetings_);

    page_ = new CFormPage(doc, view_, fonts_, this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(page_);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area does not resize its widget by default, so the page keeps the size set here.
    page_->resize(page_->sizeHint());
    // The smallest useful view is three quarters of the page width and two thirds of its height,
    // e.g. 612 x 448 for the 816 x 672 hint at 96 dpi.
    scroll->setMinimumSize(page_->sizeHint().width() * 3 / 4, page_->sizeHint().height() * 2 / 3);

    print_ = new QPushButton(qtText(txt::kPrint), this);
    auto* done = new QPushButton(qtText(txt::kAttendanceDone), this);
    done->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(title);
    side->addWidget(meetings_);
    side->addStretch(1);
    side->addWidget(print_);
    side->addWidget(done);
    auto* top = new QHBoxLayout(this);
    top->addLayout(side);
    top->addWidget(scroll, 1);

    // The block is captured by value when the row changes, so the page keeps drawing that block
    // until the next change.
    auto draw = [this] { page_->setRoutine([block = meeting()](CReportContext& ctx) { drawAttendanceForm(ctx, block); }); };
    connect(meetings_, &QListWidget::currentRowChanged, this, draw);
    connect(print_, &QPushButton::clicked, this, [this] {
        const int block = meeting();
        printFormWithDialog(this, doc_, view_, fonts_, [block](CReportContext& ctx) { drawAttendanceForm(ctx, block); },
                            windowTitle());
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    meetings_->setCurrentRow(0);
    // Called directly so the page has a routine whether or not setting row 0 emitted the
    // row-change signal.
    draw();
    meetings_->setFocus();

    // Open large enough for the whole form when the screen allows it.
    const QSize smallest = scroll->minimumSize();
    // The minimum is raised to the full page plus the frames only so that the dialog's sizeHint
    // covers the whole form, then restored.
    scroll->setMinimumSize(page_->sizeHint() + QSize(2 * scroll->frameWidth(), 2 * scroll->frameWidth()));
    const QSize whole = sizeHint();
    scroll->setMinimumSize(smallest);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Without a screen the whole-form size is used unchanged.
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : whole;
    resize(whole.boundedTo(room));
}

// With no current row (-1), block 0 is used.
int CAttendanceYearDialog::meeting() const { return meetings_->currentRow() < 0 ? 0 : meetings_->currentRow(); }

} // namespace kelvo
