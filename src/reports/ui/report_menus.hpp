#pragma once
// The report menus of the main window: every report command of the kinds table, the PDF and
// printer set-up commands, the font menu and the two report settings dialogs.
class QMainWindow;

namespace kelvo {

class CKelvoDoc;
class CKelvoView;

// Adds the "&Raportit" menu before the help menu and the settings dialogs to "&Asetukset".
void addReportMenus(QMainWindow* frame, CKelvoView* view, CKelvoDoc& doc);

} // namespace kelvo
