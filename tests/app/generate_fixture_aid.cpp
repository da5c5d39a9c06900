// The aids of the generation tests that the RTF checker uses.
#include "../generate/fixture_aid.cpp"
