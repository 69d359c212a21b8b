#pragma once
// The main window's commands of people over time.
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
void openPioneerHours(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
// "&Raamatuntutkisteluoppilaat".
void openStudents(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);

} // namespace kelvo
