#pragma once
// The main window's commands of people over time.
#include <functional>
#include <vector>

class QWidget;

namespace kelvo {

class CKelvoDoc;
class CPrompter;

// "&Toimettomat" and "Poistetut" (available only while the deleted list has someone).
void openInactive(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
void openDeleted(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
bool deletedAvailable(const CKelvoDoc& doc);
// "&Poismuuttaneet".
void openMoved(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
// "&Osa-aikaiset", "Tie&nraivaajat" and "Tienraivaajien tunnit".
void openAuxPioneers(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
void openPioneers(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
// print: prints record cards (the caller's reports printing); without it nothing is printed.
void openPioneerHours(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter,
                      std::function<bool(QWidget*, const std::vector<int>&)> print = {});
// "&Raamatuntutkisteluoppilaat".
void openStudents(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);

} // namespace kelvo
