// Writes the files of a project folder through the program's own code.
#pragma once
#include <string>

// The System.ini of the projects WriteProject makes: Direct3D, window mode,
// automatic depth, no dialog.
extern const char* const kProjectSystemIni;

// Makes the folders created at every start, data\database\ with the ten
// databases, data\CommonPalette.cplt4, the project-wide files
// (project_writer_system.h) at their defaults and kProjectSystemIni, under
// `root` (an OS path), through the program's own Save: a project without
// pictures. Returns false when something could not be written.
bool WriteProjectFiles(const std::string& root);

// WriteProjectFiles, then the built-in bitmap sheets (8-bit,
// sheet_writer.h) and the blend table of the default 8-bit colour set.
bool WriteProject(const std::string& root);
