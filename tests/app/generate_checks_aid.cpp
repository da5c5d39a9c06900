// The RTF checker and the conversion by LibreOffice of the generation tests,
// for the end-to-end test of the main window.
#include "../generate/rtfcheck_aid.cpp"
