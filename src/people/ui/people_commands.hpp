#pragma once
// The commands of publisher maintenance that the main window calls.
class QWidget;

namespace kelvo {

class CKelvoDoc;
class CPrompter;

void openPublishers(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
void openGroups(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
void openOtherGroups(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);
void openCircuitOverseer(QWidget* parent, CKelvoDoc& doc, CPrompter& prompter);

} // namespace kelvo
