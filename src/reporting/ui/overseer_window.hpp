#pragma once
// The group overseer's window: a group's collection file with its publishers and their recent
// reports, the report entry dialog for each, "Tallenna" and "Lähetä sihteerille". A thin binding
// of COverseerFile; it needs no data folder.
#include "base/platform.hpp"
#include "reporting/overseer_file.hpp"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kelvo {

class COverseerWindow : public QDialog {
    Q_OBJECT
public:
    // mailer may be null (no mail program: sending says so).
    COverseerWindow(std::unique_ptr<COverseerFile> file, CPrompter& prompter, CMailer* mailer,
                    QWidget* parent = nullptr);
    ~COverseerWindow() override;

    COverseerFile& file() { return *file_; }
    QTableWidget* table() const { return table_; }
    QLabel* countsLabel() const { return counts_; }
    QLabel* emailLabel() const { return email_; }
    QPushButton* enterButton() const { return enter_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* closeButton() const { return close_; }

    // The report entry dialog for the selected publisher (nothing when none is selected).
    void openEntry();
    bool save();
    void send();
    // The row of the publisher with this id; -1 when none.
    int rowOfId(uint16_t id) const;

public slots:
    // Closing asks to save what is unsaved (Cancel keeps the window open).
    void reject() override;

private:
    void fill(int selectRow);
    void refresh();

    std::unique_ptr<COverseerFile> file_;
    CPrompter& prompter_;
    CMailer* mailer_;
    std::vector<COverseerRow> rows_;
    QLabel* heading_;
    QLabel* email_;
    QLabel* counts_;
    QLabel* unsaved_;
    QTableWidget* table_;
    QPushButton* enter_;
    QPushButton* save_;
    QPushButton* send_;
    QPushButton* close_;
};

// "Avaa ryhmän keräystiedosto…": chooses a .t09 or .t19 (starting where the last one was opened,
// else in the downloads folder, where mailed files land) and shows it in the overseer's window
// until it is closed.
void runOverseerOpen(QWidget* parent, CDate today, CPrompter& prompter, CMailer* mailer);

} // namespace kelvo
