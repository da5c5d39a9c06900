// Documents converted by LibreOffice: what a reader of the output sees.
#include <gtest/gtest.h>
