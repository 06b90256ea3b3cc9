// kxcard: the viewer's core from the command line. Output is JSON (one object per line where
// a list is printed); errors go to standard error with a non-zero exit status. Commands that
// need FFmpeg or libcrypto run in a helper program (see HelperPrograms.h), so that this one
// loads neither.
#include "cli/AppCommands.h"
#include "cli/DriveCommands.h"
#include "cli/FormatCommands.h"
#include "cli/HelperPrograms.h"
#include "cli/LibraryCommands.h"
#include "cli/MediaCommands.h"
#include "cli/SensorCommands.h"

#include <vector>

int main(int argc, char** argv) {
    using namespace kx::cli;
    // A helper program is given the words as they stand and takes --verbose out itself.
    std::vector<char*> words(argv, argv + argc);
    TakeGlobalOptions(words);
    if (words.size() >= 2)
        if (const HelperCommand* helper = FindHelperCommand(words[1]))
            return RunHelperProgram(*helper, argv);
    CommandLine line("kxcard: the KX-TMQ4 viewer's card, recordings and camera settings");
    AddAppCommands(line);
    AddLibraryCommands(line);
    AddDriveCommands(line);
    AddFormatCommands(line);
    AddMediaCommands(line);
    AddSensorCommands(line);
    AddHelperCommandNames(line);
    line.root().footer(
        "Units of the members: gps key in 1/100 s since midnight of the camera's clock (past "
        "midnight it goes on above 8640000), lat and lon in decimal degrees, latNmea and lonNmea "
        "as ddmm.mmmm (negative south and west), speed in knots; accel t in milliseconds from "
        "the recording's start, x y z as the sensor reading times 128; scan date yyyymmdd, time "
        "hhmmss, duration "
        "in seconds, span in minutes; sizes in bytes. A failure exits with status 1 (2 for bad "
        "arguments) and says why on standard error.");
    return line.Run(argc, argv);
}
