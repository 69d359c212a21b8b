#pragma once
// Small helpers shared by the publisher and group dialogs.
#include "reporting/month_picker.hpp"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QListWidget;
class QWidget;
class QPushButton;

namespace kelvo {

class CPrompter;

namespace people_ui {

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string us(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Replaces the entries, keeping the signals quiet.
void fillCombo(QComboBox* combo, const std::vector<std::string>& entries);
void setComboIndex(QComboBox* combo, int index);
void fillList(QListWidget* list, const std::vector<std::string>& entries);
void setListRow(QListWidget* list, int row);
// A button whose work comes with a later feature: shown, disabled, saying why.
void markComingLater(QPushButton* button, std::string_view why);

} // namespace people_ui

// "Valitse kuukausi": true when the user chose a month (the picker holds the answer).
bool askMonth(QWidget* parent, CMonthPicker& picker);

} // namespace kelvo
