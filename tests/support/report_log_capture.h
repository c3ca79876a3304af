// Gives tests a view of the report log.
#pragma once
#include <string>
#include <vector>

#include "support/temp_folder.h"

using t4test::TempFolder;

// Points the report log at a file in `dir` and reads its lines back (UTF-8).
class ReportLogCapture {
 public:
  explicit ReportLogCapture(const std::string& dir);
  std::vector<std::string> Lines() const;
  // Lines added since the previous call of NewLines (or construction).
  std::vector<std::string> NewLines();

 private:
  std::string m_path;
  size_t m_seen = 0;
};
