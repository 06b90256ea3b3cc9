#pragma once
// The message the export dialog shows for an export that did not complete: the general
// "could not be processed" line, then what went wrong in the user's words.
#include <QString>

#include "player/ExportJob.h"

namespace kx {

// The key of the [message] text naming the problem, or nullptr when there is none to name.
const char* ExportProblemKey(ExportProblem problem);

// The message box text for problem.
QString ExportFailureText(ExportProblem problem);

}  // namespace kx
