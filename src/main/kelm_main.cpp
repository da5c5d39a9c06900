// The program: kelm5 and kelm6 are built from this file.
#include "app/program.h"

int main(int argc, char** argv) { return kelm::RunProgram(argc, argv, KELM_VARIANT); }
