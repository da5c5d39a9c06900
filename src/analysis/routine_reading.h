// Routine reading: ReadRoutines (declared in passes.h) reads the body of every
// reached procedure statement by statement, in passes over the components, and
// reads each procedure twice: once for its declarations (never repeated) and
// once for its references, given up and read again in a later pass while a
// token cannot be placed yet. This header offers the statement routine on its
// own, for tests.
#pragma once
#include <functional>
#include <string>

#include "analysis/calls.h"
#include "analysis/reading_state.h"

namespace kelm::reading {

// Which reading the statement routine serves.
enum class Reading { Declarations, References };

// Delivers the statements of a procedure's text: lines of code joined over
// " _", line numbers made labels, statements split at their first ":" that
// separates (labels recorded with AddLabel), conditional-compilation lines
// handled (the block of run changes, passed-over lines skipped), and in the
// references reading "Attribute " lines skipped. Rows of lines beyond the held
// text are read from the open file fileNumber (0: no file). A failing read
// raises the file layer's error.
class StatementSource {
 public:
  StatementSource(Run& run, const std::string& held, const LineTable& lines, int32_t heldRows, int fileNumber,
                  Reading reading);
  // The next statement; false at the end of the text.
  bool Next(Statement& statement);

 private:
  bool NextLine();
  // Appends the code of a row of the line table to out.
  void AppendCodeOf(size_t row, std::string& out);
  // Passes over the lines up to and including the first #End directive.
  void PassOver(const std::string& directive);

  Run& run_;
  const std::string& held_;
  const LineTable& lines_;
  size_t heldRows_;
  int file_;
  Reading reading_;
  size_t row_ = 1;  // the next row
  std::string current_;  // the logical line being split
  size_t restAt_ = 0;    // where its pending rest starts
  bool atLineStart_ = false;
  int32_t line_ = 0, physicalLines_ = 1;
};

}  // namespace kelm::reading
