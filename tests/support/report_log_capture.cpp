/*
 * The constructor points the report log at a file. Lines rereads that file on every call, and
 * NewLines keeps a count of lines already handed out.
 */
#include "support/report_log_capture.h"

#include <algorithm>
#include <fstream>

#include "services/log.h"

ReportLogCapture::ReportLogCapture(const std::string& dir) : m_path(dir + "/Report_Game.txt") {
  InitReportLog(m_path.c_str());
}

std::vector<std::string> ReportLogCapture::Lines() const {
  std::vector<std::string> lines;
  std::ifstream f(m_path);
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ReportLogCapture::NewLines() {
  std::vector<std::string> all = Lines();
  // If the file has shrunk, min keeps the start inside it and nothing is returned.
  std::vector<std::string> out(all.begin() + static_cast<long>(std::min(m_seen, all.size())), all.end());
  m_seen = all.size();
  return out;
}
