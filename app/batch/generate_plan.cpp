/*
 * Turns the --shard option, given as "I/K" or taken from a Slurm array task's variables, into a
 * shard_slice, and maps a plan's shard to its slice of figure indices and to the names of its
 * figure, table, manifest and journal files. journals() and remove_leftovers() find files by
 * listing the output folder and matching names, so they rely on the same shard_suffix and
 * figure_name naming that the file-name methods use. read_rows keeps only rows inside [first(),
 * end()), so a resumed shard rebuilds its table from the earlier table and the workers' journals.
 */
#include "app/batch/generate_plan.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "app/session/session_words.h"

namespace fs = std::filesystem;

namespace batch {

bool parse_shard(const std::string& text, shard_slice& out, std::string& error) {
  const size_t slash = text.find('/');
  double i = 0, k = 0;
  // Both numbers come back as doubles, so each is compared with its uint64_t cast: a fraction such
  // as "2.5/4" fails here, and "0/4" and "5/4" fail the range checks.
  if (slash == std::string::npos || !parse_number(text.substr(0, slash), i) || !parse_number(text.substr(slash + 1), k) ||
      i != static_cast<uint64_t>(i) || k != static_cast<uint64_t>(k) || k < 1 || i < 1 || i > k) {
    error = "--shard: expected I/K with 1 <= I <= K (shard I of K) or slurm, not '" + text + "'";
    return false;
  }
  out.index = static_cast<uint64_t>(i);
  out.of = static_cast<uint64_t>(k);
  return true;
}

bool parse_whole(const std::string& text, uint64_t& value) {
  // Any 19-digit number is below 2^64, about 1.8e19, so stoull cannot overflow. A 20-digit text is
  // refused even when it would fit.
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoull(text);
  return true;
}

bool slurm_shard(const slurm_array_task& task, shard_slice& out, std::string& error) {
  const std::pair<const char*, const std::string*> variables[] = {{"SLURM_ARRAY_TASK_ID", &task.task_id},
                                                                  {"SLURM_ARRAY_TASK_COUNT", &task.task_count},
                                                                  {"SLURM_ARRAY_TASK_MIN", &task.task_min},
                                                                  {"SLURM_ARRAY_TASK_MAX", &task.task_max}};
  // Filled in the order of `variables`: id, count, min, max.
  uint64_t numbers[4] = {};
  for (size_t v = 0; v < 4; ++v) {
    const std::string& text = *variables[v].second;
    if (text.empty()) {
      error = std::string("--shard slurm: ") + variables[v].first +
              " is not set; run it as a task of a job array (sbatch --array=0-3 ...)";
      return false;
    }
    if (!parse_whole(text, numbers[v])) {
      error = std::string("--shard slurm: ") + variables[v].first + " is '" + text + "', not a task number";
      return false;
    }
  }
  const uint64_t id = numbers[0], count = numbers[1], min = numbers[2], max = numbers[3];
  const std::string ids = std::to_string(min) + "-" + std::to_string(max);
  if (count < 1 || min > max) {
    error = "--shard slurm: an array of " + std::to_string(count) + " tasks with ids " + ids + " is not a job array";
    return false;
  }
  // A step shows in its own variable; gaps (--array=1,2,5) only in the count.
  uint64_t step = 1;
  // An empty step counts as 1; a step that does not parse or is not 1 fails. Gaps show only in the
  // count: --array=1,2,5 gives min 1, max 5 and count 3, and 5 - 1 + 1 = 5 differs from 3.
  if ((!task.task_step.empty() && (!parse_whole(task.task_step, step) || step != 1)) || max - min + 1 != count) {
    error = "--shard slurm: the array's task ids must be consecutive (--array=0-" + std::to_string(count - 1) +
            " or 1-" + std::to_string(count) + "), not " + std::to_string(count) + " tasks with ids " + ids +
            (task.task_step.empty() ? "" : " step " + task.task_step);
    return false;
  }
  if (id < min || id > max) {
    error = "--shard slurm: SLURM_ARRAY_TASK_ID " + std::to_string(id) + " is outside the array's ids " + ids;
    return false;
  }
  // Task ids are mapped to shards from 1, whatever the array starts at: with --array=0-3, task 3
  // is shard 4 of 4; with --array=1-4, task 3 is shard 3 of 4.
  out.index = id - min + 1;
  out.of = count;
  return true;
}

bool shard_option(const std::string& text, shard_slice& out, std::string& error) {
  if (text != "slurm") return parse_shard(text, out, error);
  // An unset variable becomes an empty string, which slurm_shard reports as not set.
  auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  return slurm_shard({variable("SLURM_ARRAY_TASK_ID"), variable("SLURM_ARRAY_TASK_COUNT"), variable("SLURM_ARRAY_TASK_MIN"),
                      variable("SLURM_ARRAY_TASK_MAX"), variable("SLURM_ARRAY_TASK_STEP")},
                     out, error);
}

// Shard I of K takes the figures [floor((I-1)N/K), floor(IN/K)): consecutive slices, so the
// shards' tables in shard order are the table of one run.
uint64_t generate_plan::first() const {
  // The product is taken in 128 bits so count times index cannot overflow before the division. For
  // count 10 in 3 shards the slices are [0,3), [3,6) and [6,10).
  return static_cast<uint64_t>((static_cast<unsigned __int128>(count) * (shard.index - 1)) / shard.of);
}
uint64_t generate_plan::end() const {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(count) * shard.index) / shard.of);
}

std::string generate_plan::figure_name(uint64_t k) const {
  size_t width = 6;
  // The width is the digit count of the largest index, count - 1, with a floor of 6. Count 1000000
  // gives 999999 and width 6; count 1000001 gives 1000000 and width 7; count 0 gives 6.
  for (uint64_t n = count > 0 ? count - 1 : 0, digits = 1; (n /= 10) > 0;) width = std::max<size_t>(width, ++digits);
  std::string name = std::to_string(k);
  // An index wider than the width, which is outside the run, comes back unpadded.
  return std::string(width > name.size() ? width - name.size() : 0, '0') + name;
}

fs::path generate_plan::settings_file(uint64_t k) const { return out / (figure_name(k) + ".tvk"); }

fs::path generate_plan::export_file(uint64_t k, const std::string& kind) const {
  return out / (figure_name(k) + "." + kind);
}

namespace {
std::string shard_suffix(const shard_slice& s) {
  // A single shard gets the bare names, so a 1-of-1 run writes figures.csv and manifest.json
  // directly.
  return s.of == 1 ? "" : "." + std::to_string(s.index) + "-of-" + std::to_string(s.of);
}
}  // namespace

fs::path generate_plan::table_file() const { return out / ("figures" + shard_suffix(shard) + ".csv"); }
fs::path generate_plan::manifest_file() const { return out / ("manifest" + shard_suffix(shard) + ".json"); }

fs::path generate_plan::journal_file(int worker) const {
  return out / (".figures" + shard_suffix(shard) + ".worker" + std::to_string(worker) + ".rows");
}

std::vector<fs::path> generate_plan::journals() const {
  std::vector<fs::path> found;
  const std::string prefix = ".figures" + shard_suffix(shard) + ".worker";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(out, ec)) {
    const std::string name = entry.path().filename().string();
    // The prefix carries the shard suffix, so an unsharded run's ".figures.worker" does not match
    // ".figures.2-of-4.worker3.rows".
    if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".rows") == 0)
      found.push_back(entry.path());
  }
  // Sorted by name, so "worker10" comes before "worker2". read_rows reads the journals in this
  // order.
  std::sort(found.begin(), found.end());
  return found;
}

bool generate_plan::files_complete(uint64_t k) const {
  std::error_code ec;
  // The error_code overloads make an unreadable path count as incomplete instead of throwing.
  if (!fs::is_regular_file(settings_file(k), ec)) return false;
  for (const std::string& kind : exports)
    if (!fs::is_regular_file(export_file(k, kind), ec)) return false;
  return true;
}

void generate_plan::remove_leftovers() const {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(out, ec)) {
    const std::string name = entry.path().filename().string();
    // Temporaries are hidden files named after the figure: ".000042.tvk.tmp3", ".000042.glb.part12.glb".
    if (name.size() < 2 || name[0] != '.' || (name.find(".tmp") == std::string::npos && name.find(".part") == std::string::npos))
      continue;
    // The stem runs from after the leading dot to the next dot: ".000042.tvk.tmp3" gives "000042".
    const size_t dot = name.find('.', 1);
    const std::string stem = name.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
    double k = 0;
    // Only stems that are exactly figure_name of an index in this shard's slice qualify, so other
    // shards' temporaries and differently padded names stay.
    if (!parse_number(stem, k) || k < first() || k >= end() || figure_name(static_cast<uint64_t>(k)) != stem) continue;
    stale.push_back(entry.path());
  }
  // Removal waits until the listing is done so the folder is not changed while it is being
  // iterated; failures are ignored.
  for (const fs::path& p : stale) fs::remove(p, ec);
}

bool read_rows(const generate_plan& plan, const std::string& header, std::map<uint64_t, std::string>& rows,
               std::string& error) {
  // The earlier table is read first and the journals after it, so a journal row replaces the
  // table's row for the same figure.
  std::vector<fs::path> files = {plan.table_file()};
  for (const fs::path& j : plan.journals()) files.push_back(j);
  const size_t fields = std::count(header.begin(), header.end(), ',') + 1;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    // A missing file is skipped, so a fresh folder gives no rows and true.
    if (!in) continue;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    bool first_line = true;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      if (end == std::string::npos) break;  // a row cut off by an interruption
      const std::string line = text.substr(start, end - start);
      start = end + 1;
      if (first_line) {
        first_line = false;
        if (line != header) {
          error = file.string() + " holds figures with other columns (another --vary or data folder); "
                  "use another --out folder or run without --resume";
          return false;
        }
        continue;
      }
      // A row whose comma count does not match the header is skipped.
      if (static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1 != fields) continue;
      double k = 0;
      // The first field must be a figure index inside this shard's slice.
      if (!parse_number(line.substr(0, line.find(',')), k) || k < plan.first() || k >= plan.end()) continue;
      rows[static_cast<uint64_t>(k)] = line;
    }
  }
  return true;
}

}  // namespace batch
