/*
 * Writes a project's files through the program's own Save code. WriteProjectFiles enters the root
 * as current directory, creates the folders, writes the databases, palette, system files and
 * System.ini by relative paths, then returns to the previous directory; WriteProject adds the
 * sheets and one blend table.
 */
#include "writers/project_writer.h"

#include <filesystem>
#include <fstream>

#include "app/project_paths.h"
#include "platform/paths.h"
#include "records/database.h"
#include "records/record.h"
#include "writers/project_writer_system.h"
#include "writers/sheet_writer.h"
#include "writers/stage_writer.h"

namespace fs = std::filesystem;

// The ten databases at their defaults, written by their own Save into
// data\database\ of the current directory.
static bool WriteDatabases() {
  cDatabase db;
  return db.SaveAll("data\\database");
}

const char* const kProjectSystemIni = "Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nExit\r\n";

bool WriteProjectFiles(const std::string& root) {
  if (g_dwDataVersion == 0) g_dwDataVersion = kRecordDataVersion;
  std::error_code ec;
  fs::create_directories(root, ec);
  std::string old = fs::current_path().string();
  fs::current_path(root, ec);
  // A root that could not be entered stops here, before any relative write lands in the old
  // directory.
  if (ec) return false;
  CreateProjectFolders();
  bool ok = plat::DirectoryExists("data\\database") && WriteDatabases() && WriteCommonPalette() && WriteSystemFiles();
  if (ok) {
    std::ofstream ini("System.ini", std::ios::binary | std::ios::trunc);
    ini << kProjectSystemIni;
    ok = static_cast<bool>(ini);
  }
  fs::current_path(old, ec);
  return ok;
}

bool WriteProject(const std::string& root) {
  return WriteProjectFiles(root) && WriteBuiltInSheets(root, 8) && WriteBlendTables(root, 0, 0);
}
