#pragma once

namespace fenwold::platform::fs {

// Adds group and other write to the process's umask, so that nothing the
// process creates, through this layer or through a library that creates
// files of its own (the database, the log), can be changed by another
// user, whatever umask it was started with. A narrower umask stays as it
// is. Called once at the start of the program, before any thread runs,
// since the umask belongs to the whole process.
void deny_others_write_to_new_files();

}  // namespace fenwold::platform::fs
