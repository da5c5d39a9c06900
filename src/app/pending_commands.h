// Entry points the main window's commands call that other parts of the program
// provide: project loading, the bitmap subsystem and the dialogs of the user
// fields, the bitmap options, the document and hypertext options and the
// generation. Until those parts are built their stand-ins in
// pending_commands.cpp do what is said below.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace kelm {

// Starts a project from a Visual Basic project file or a VB data file: 0 nothing
// loaded, 1 a project file was read, 2 a VB data file was read. Stand-in: 0.
int NewProject(const std::string& fileName);
// Brings the window in line with a newly loaded project (source 2: the analysis
// comes from a stored state). Stand-in: nothing.
void PostFileLoadTasks(int source);

// Whether the bitmap subsystem is there: the Bitmaps menu stays disabled without
// it. Stand-in: false.
bool BitmapCommandsAvailable();
// The bitmap status report. Stand-in: nothing.
void BitmapStatusReport();
// Prepares the table of bitmap files for the kinds needed (0 design time, 1 run
// time, 2 schematic); false when none is to be made. Stand-in: false.
bool BitMapFilePrep(const std::array<bool, 3>& need);
// Checks the screen's colour depth before bitmaps of the needed kinds are made;
// false stops. Stand-in: false.
bool CheckVideoColorDepth(const std::array<bool, 3>& need);
// Makes the bitmaps of one kind. Stand-in: nothing.
void GenerateBitmaps(int32_t kind);
// The bitmap options dialog, modal. Stand-in: nothing.
void ShowBitmapOptions();

// The user-fields window (setup 2: from the main window). Stand-in: nothing.
void ManageUserFields(int32_t setup);
// The document (setup 0) or hypertext (setup 1) options dialog, modal. Stand-in: nothing.
void ShowDocHypOptions(int32_t setup);

// The Generate dialog with its two output files preset (0 the document, 1 the
// help project), modal. Stand-in: generates at once in the current generation
// mode into the preset file of that mode, as the dialog's Generate button would.
void ShowGenerateDialog(const std::array<std::string, 2>& outputFiles);

// The tree's edit operations (action: 0 edit, 2 insert, 3 delete, 5 move up, 6
// move down); true when the template changed. Stand-ins: false.
struct CTI;
bool EditTemplateInfoFromTV(int32_t ignored, CTI& cti);
bool EditSectionFromTV(int32_t action, CTI& cti, int32_t position);
bool EditContentFromTV(int32_t action, int32_t ignored, int32_t position);
bool EditFormatFromTV(int32_t action, CTI& cti);
// mode 0 takes a snapshot of the sections, 2 marks the document layout changed
// when they differ from it. Stand-in: nothing.
void DataCache(int32_t mode);
// The key of the node the last insert added. Stand-in: "".
std::string InsertedNodeKey();

}  // namespace kelm
