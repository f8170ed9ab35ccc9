#pragma once

#include <QString>

// The system tools the installer runs as child processes. Their paths have
// defaults here and can be pointed elsewhere in-process (tests use stand-in
// scripts). There is no setting for them on purpose: whatever decides which
// code verifies and starts a downloaded program must not come from a file.
namespace SystemTools {

enum Tool {
    DiskImage,  // attaches and detaches disk images ("attach IMAGE", "detach MOUNT")
    Finder,     // runs the Finder script that trashes and copies bundles
    Xattr,      // removes extended attributes
    Open,       // opens a file or starts an application bundle
    Shell,      // runs the install script
    Verifier    // checks a code signature: "VERIFIER NEW-BUNDLE RUNNING-BUNDLE", exit 0 = valid
};

// The tool's path; empty when this system has none. Without a verifier every
// check fails, so nothing downloaded is ever started unverified.
QString path(Tool tool);
void setPath(Tool tool, const QString& path);
// Back to the built-in defaults.
void reset();

} // namespace SystemTools
