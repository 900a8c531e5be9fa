#pragma once
// The command's standard streams: kept apart from the files it writes, and checked once the report is
// out, so that a report that was lost is never taken for one that was read.

namespace Cli {

// Called first thing. A standard stream the process was started without is opened on the null device
// for reading only: no file the command opens can take its number (a report would otherwise be written
// into a clip being written), and every write to it fails. A pipe whose reader has gone makes writes fail
// instead of ending the process between two files of a batch. On Windows, standard output and error
// that are a console are written as UTF-16, so that the console shows every character; redirected, they
// take the UTF-8 bytes.
void PrepareStandardStreams();

// Flushes standard output; false when any of what was written to it is lost (a full disk, a closed
// output, a pipe whose reader has gone).
bool StandardOutputWritten();

}  // namespace Cli
