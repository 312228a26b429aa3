/*
 * Joins the outputs of a sharded generate run, the per-shard manifests and figures tables in one
 * folder, into a single figures.csv and manifest.json. merge_shards groups the files by the split
 * their names state and requires a single split. It takes the first readable manifest as the
 * reference run and checks every shard's manifest against it. It then reads the tables for column,
 * row, range, seed and duplicate faults, and finally checks each figure's files. Only when all of
 * this passes does it build the table, ordered by figure index, and a manifest that sums the
 * shards. merge_main parses nothing but --merge and writes the two files only when merge_shards
 * returns no problems.
 */
#include "app/batch/generate_merge.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/batch/counter_random.h"
#include "app/batch/generate_plan.h"
#include "host/streams/atomic_file.h"
#include "host/streams/text_stream.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace batch {

namespace {

// Prefix of every message merge_main prints.
const char* const program = "kelvo-host generate --merge";

// A whole decimal number as the runner writes it: no leading zero.
bool whole_number(const std::string& text, uint64_t& value) {
  // A leading zero is refused on anything longer than one digit, so "0" is accepted but "02" is
  // not, and a file named manifest.02-of-4.json is not taken for a shard.
  return !(text.size() > 1 && text[0] == '0') && parse_whole(text, value);
}

// "manifest.2-of-4.json" with prefix "manifest." and suffix ".json": shard 2 of 4.
bool shard_of_name(const std::string& name, const std::string& prefix, const std::string& suffix, shard_slice& s) {
  // The name must be strictly longer than prefix plus suffix, so "manifest.json", the merged
  // output itself, is never taken for a shard.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  // For "manifest.2-of-4.json" the middle is "2-of-4".
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t of = middle.find("-of-");
  // The index comes before "-of-" and the split after it (4 is the length of "-of-"); 1 ≤ I ≤ K
  // and K ≥ 2 are required, so "1-of-1" and "3-of-2" are not shard names.
  return of != std::string::npos && whole_number(middle.substr(0, of), s.index) &&
         whole_number(middle.substr(of + 4), s.of) && s.index >= 1 && s.index <= s.of && s.of >= 2;
}

// Same "I-of-K" form that shard_of_name reads back.
std::string shard_suffix(uint64_t index, uint64_t of) { return std::to_string(index) + "-of-" + std::to_string(of); }

// Figure indices as ranges: "3-5, 9".
std::string index_ranges(const std::vector<uint64_t>& ks) {
  std::string text;
  // Walks runs of consecutive indices, so the input must be sorted: for {3,4,5,9}, j runs from 0
  // to 2 and writes "3-5", then i=3 writes ", 9".
  for (size_t i = 0; i < ks.size();) {
    size_t j = i;
    while (j + 1 < ks.size() && ks[j + 1] == ks[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + std::to_string(ks[i]) + (j > i ? "-" + std::to_string(ks[j]) : "");
    i = j + 1;
  }
  return text;
}

std::string figures_text(const std::vector<uint64_t>& ks) {
  return (ks.size() == 1 ? "figure " : "figures ") + index_ranges(ks);
}

// What a shard's manifest must hold to be joined; empty when it does.
std::string manifest_problem(const json& m) {
  // A count must be an unsigned JSON number in an object, so a negative or fractional seed fails.
  auto is_count = [&](const json& parent, const char* key) {
    return parent.is_object() && parent.contains(key) && parent[key].is_number_unsigned();
  };
  // Checks every key that later code reads with get<> or iterates, so those reads need no further
  // checks.
  if (!m.is_object() || !m.contains("program") || m["program"] != "kelvo-host generate") return "not a manifest of kelvo-host generate";
  for (const char* key : {"seed", "count", "jobs"})
    if (!is_count(m, key)) return std::string("no '") + key + "' count";
  for (const char* key : {"data_folder", "started", "finished"})
    if (!m.contains(key) || !m[key].is_string()) return std::string("no '") + key + "' text";
  for (const char* key : {"exports", "columns"})
    if (!m.contains(key) || !m[key].is_array()) return std::string("no '") + key + "' list";
  for (const char* key : {"vary", "distributions", "shard", "figures"})
    if (!m.contains(key) || !m[key].is_object()) return std::string("no '") + key + "'";
  for (const char* key : {"index", "of", "first", "end"})
    if (!is_count(m["shard"], key)) return std::string("no shard '") + key + "'";
  for (const char* key : {"made", "skipped"})
    if (!is_count(m["figures"], key)) return std::string("no figures '") + key + "'";
  // Any number is accepted here, since the seconds are only summed as doubles.
  if (!m.contains("seconds") || !m["seconds"].is_number()) return "no 'seconds'";
  for (const json& kind : m["exports"])
    if (!kind.is_string()) return "an export that is not a name";
  for (const json& column : m["columns"])
    if (!column.is_string()) return "a column that is not a name";
  return "";
}

// What makes two shards parts of one run: the same figures with the same values and files.
// "motion" is in the manifests of runs with a motion only.
const char* const run_keys[] = {"data_folder", "seed", "count", "vary", "exports", "motion", "distributions", "columns"};

// An absent key gives null, so "motion" missing from both manifests compares equal, but present in
// one and absent in the other counts as a difference.
json key_of(const json& manifest, const char* key) { return manifest.contains(key) ? manifest[key] : json(); }

// Indexed by shard number 1 to K; index 0 is left unused.
struct shard_files {
  std::string manifest_name, table_name;
  bool manifest_found = false, table_found = false;
  bool manifest_read = false;  // found and a readable manifest of generate
  bool same_run = false;       // its manifest is of the reference's run
  bool table_read = false;     // its table has the run's columns and whole rows
  json manifest;
};

}  // namespace

std::vector<std::string> merge_shards(const fs::path& folder, const std::vector<std::string>& command, merged_run& run) {
  std::vector<std::string> problems;
  std::error_code ec;
  // The error_code overloads keep a missing or unlistable folder from throwing.
  if (!fs::is_directory(folder, ec)) return {"no folder " + folder.string()};

  // The shard files by split (K) and shard (I).
  std::map<uint64_t, std::set<std::string>> splits;
  // Files with other names are ignored; either kind of shard file registers its split K.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    shard_slice s;
    if (shard_of_name(name, "manifest.", ".json", s) || shard_of_name(name, "figures.", ".csv", s))
      splits[s.of].insert(name);
  }
  if (ec) return {"cannot list " + folder.string() + ": " + ec.message()};
  if (splits.empty())
    return {"no shard files (manifest.I-of-K.json and figures.I-of-K.csv) in " + folder.string()};
  // For example, manifest.1-of-2.json next to figures.1-of-4.csv makes two splits, and nothing is
  // merged.
  if (splits.size() > 1) {
    std::string text = "shards of different splits in " + folder.string() + ":";
    for (const auto& [of, names] : splits) {
      text += " " + std::to_string(of) + " shards (";
      // A '(' at the end of the text means this is the first name of the group, so it gets no
      // comma.
      for (const std::string& name : names) text += (text.back() == '(' ? "" : ", ") + name;
      text += ");";
    }
    // Turns the final ';' into '.'.
    text.back() = '.';
    return {text + " Merge each split in a folder of its own."};
  }
  const uint64_t of = splits.begin()->first;

  // One element more than the shard count, so shard i is found at index i.
  std::vector<shard_files> shards(of + 1);
  // 0 means no reference yet, which is possible because shards count from 1.
  size_t reference = 0;  // the first shard with a readable manifest: the run the others must match
  for (uint64_t i = 1; i <= of; ++i) {
    shard_files& s = shards[i];
    s.manifest_name = "manifest." + shard_suffix(i, of) + ".json";
    s.table_name = "figures." + shard_suffix(i, of) + ".csv";
    // With an error_code, a file that cannot be checked counts as not found.
    s.manifest_found = fs::exists(folder / s.manifest_name, ec);
    s.table_found = fs::exists(folder / s.table_name, ec);
    if (!s.manifest_found) continue;
    std::string text;
    if (!kvh::read_file(folder / s.manifest_name, text)) {
      problems.push_back("cannot read " + s.manifest_name + ": " + std::strerror(errno));
      continue;
    }
    // With exceptions off, bad JSON yields a discarded value instead of throwing.
    s.manifest = json::parse(text, nullptr, false);
    if (s.manifest.is_discarded()) {
      problems.push_back(s.manifest_name + " is not JSON");
      continue;
    }
    // Manifests that fail here keep manifest_read false and are skipped by the run checks below.
    if (std::string why = manifest_problem(s.manifest); !why.empty()) {
      problems.push_back(s.manifest_name + " is not a shard's manifest: " + why);
      continue;
    }
    s.manifest_read = true;
    if (reference == 0) reference = i;
  }
  // Without a reference there is no count, seed or column list to check anything against.
  if (reference == 0) {
    problems.push_back("no readable shard manifest in " + folder.string());
    return problems;
  }
  const json& ref = shards[reference].manifest;
  generate_plan plan;
  // The plan is rebuilt from the reference (count, seed, exports, folder), which fixes every
  // shard's range and every figure's file names; the header is the columns joined with commas.
  plan.count = ref["count"].get<uint64_t>();
  plan.seed = ref["seed"].get<uint64_t>();
  plan.out = folder;
  for (const json& kind : ref["exports"]) plan.exports.push_back(kind.get<std::string>());
  std::string header;
  for (const json& column : ref["columns"]) header += (header.empty() ? "" : ",") + column.get<std::string>();
  // Copies the plan with shard {i, of} so the range comes from generate_plan's own first()/end(),
  // the same computation the shard's run used.
  auto shard_range = [&](uint64_t i) {
    generate_plan p = plan;
    p.shard = {i, of};
    return std::make_pair(p.first(), p.end());
  };
  auto range_text = [&](uint64_t i) {
    const auto [first, end] = shard_range(i);
    if (first == end) return std::string("no figures");
    // For example, first 10 and end 20 give "figures 10-19", and end - first = 1 gives "figures
    // 10".
    return "figures " + std::to_string(first) + (end - first > 1 ? "-" + std::to_string(end - 1) : "");
  };

  // Each shard: present, and of the same run as the reference.
  for (uint64_t i = 1; i <= of; ++i) {
    const shard_files& s = shards[i];
    const std::string shard = "shard " + std::to_string(i) + " of " + std::to_string(of);
    // No files at all means the shard is missing; a table without a manifest means it did not
    // finish, because generate writes the manifest after the table.
    if (!s.manifest_found && !s.table_found) {
      problems.push_back(shard + " is missing (no " + s.manifest_name + ", no " + s.table_name + "): " + range_text(i));
      continue;
    }
    if (!s.manifest_found) {
      problems.push_back(shard + " did not finish (" + s.table_name + " but no " + s.manifest_name + "): " +
                         range_text(i));
      continue;
    }
    // A manifest without a table is reported but still checked against the reference.
    if (!s.table_found) problems.push_back(shard + ": " + s.manifest_name + " but no " + s.table_name);
    if (!s.manifest_read) continue;
    const json& m = s.manifest;
    // The file name and the manifest's own shard fields must agree, which catches a renamed
    // manifest.
    if (m["shard"]["index"].get<uint64_t>() != i || m["shard"]["of"].get<uint64_t>() != of) {
      problems.push_back(s.manifest_name + " says it is shard " + m["shard"]["index"].dump() + " of " +
                         m["shard"]["of"].dump());
      continue;
    }
    std::string differences;
    // Each run key is compared as a JSON value, and both dumps go into the message, e.g. two
    // different seeds.
    for (const char* key : run_keys)
      if (key_of(m, key) != key_of(ref, key))
        differences += std::string(differences.empty() ? "" : "; ") + key + " " + key_of(m, key).dump() + ", not " +
                       key_of(ref, key).dump();
    if (!differences.empty()) {
      problems.push_back(shard + " (" + s.manifest_name + ") is of another run than shard " + std::to_string(reference) +
                         ": " + differences);
      continue;
    }
    // Set only after the shard passes the run check; the table loop below relies on it.
    shards[i].same_run = true;
    const auto [first, end] = shard_range(i);
    // A mismatched recorded range is reported, but the shard keeps same_run.
    if (m["shard"]["first"].get<uint64_t>() != first || m["shard"]["end"].get<uint64_t>() != end)
      problems.push_back(s.manifest_name + " names figures " + m["shard"]["first"].dump() + " up to " +
                         m["shard"]["end"].dump() + ", but " + shard + " of " + std::to_string(plan.count) + " is " +
                         range_text(i));
  }

  // The rows: each figure of the run once, in the table of its shard, with its seed of the run.
  std::map<uint64_t, std::string> rows;
  std::map<uint64_t, std::string> row_file;
  std::map<std::string, std::vector<uint64_t>> twice;  // "in A and B" -> figures
  // The header "index,seed,a,b" gives 4 fields; every row must have exactly that many commas plus
  // one.
  const size_t fields = std::count(header.begin(), header.end(), ',') + 1;
  for (uint64_t i = 1; i <= of; ++i) {
    shard_files& s = shards[i];
    // A table without a manifest is read for what it lacks; one of another run is not.
    if (!s.table_found || (s.manifest_found && !s.same_run)) continue;
    std::string text;
    if (!kvh::read_file(folder / s.table_name, text)) {
      problems.push_back("cannot read " + s.table_name + ": " + std::strerror(errno));
      continue;
    }
    const size_t header_end = text.find('\n');
    // Without any newline, header_end is npos and the whole text is compared with the header.
    if (text.substr(0, header_end) != header) {
      problems.push_back(s.table_name + " has other columns than " + shards[reference].manifest_name +
                         " names (a run with another --vary or data folder)");
      continue;
    }
    // A table cut off during writing is refused before any of its rows is read.
    if (text.back() != '\n') {
      problems.push_back(s.table_name + " is cut off: its last line has no end");
      continue;
    }
    s.table_read = true;
    const auto [first, end] = shard_range(i);
    std::vector<uint64_t> elsewhere, foreign_seed;
    size_t line_number = 1;
    // The text ends in '\n', so find never returns npos inside this loop.
    for (size_t start = header_end + 1; start < text.size();) {
      const size_t eol = text.find('\n', start);
      const std::string line = text.substr(start, eol - start);
      start = eol + 1;
      ++line_number;
      const size_t comma = line.find(',');
      // The second comma bounds the seed field, which follows the index.
      const size_t second = comma == std::string::npos ? comma : line.find(',', comma + 1);
      uint64_t k = 0;
      // The first malformed row marks the whole table unread and stops reading it.
      if (static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1 != fields ||
          !whole_number(line.substr(0, comma), k)) {
        problems.push_back(s.table_name + " line " + std::to_string(line_number) + " is not a row of figures");
        s.table_read = false;
        break;
      }
      // For example, figure 3 in a table whose shard covers 10-19.
      if (k < first || k >= end) elsewhere.push_back(k);
      // The seed is compared as text with to_string(figure_seed(seed, k)), the form generate
      // writes it in.
      if (line.substr(comma + 1, second - comma - 1) != std::to_string(figure_seed(plan.seed, k))) foreign_seed.push_back(k);
      // The first row for k is kept; later copies are grouped under a label saying where they were
      // found, "twice in" when it is the same file.
      if (!rows.emplace(k, line).second) {
        twice[row_file[k] == s.table_name ? "twice in " + s.table_name : "in " + row_file[k] + " and " + s.table_name]
            .push_back(k);
      } else {
        row_file[k] = s.table_name;
      }
    }
    std::sort(elsewhere.begin(), elsewhere.end());
    std::sort(foreign_seed.begin(), foreign_seed.end());
    if (!elsewhere.empty())
      problems.push_back(s.table_name + " holds " + figures_text(elsewhere) + " of other shards (shard " +
                         std::to_string(i) + " of " + std::to_string(of) + " is " + range_text(i) + ")");
    if (!foreign_seed.empty())
      problems.push_back(s.table_name + ": " + figures_text(foreign_seed) + " with the seeds of another run (not --seed " +
                         std::to_string(plan.seed) + ")");
  }
  // Sorted and deduplicated, so a figure repeated three times in one table is listed once.
  for (auto& [where, ks] : twice) {
    std::sort(ks.begin(), ks.end());
    ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
    problems.push_back(figures_text(ks) + " " + (ks.size() == 1 ? "is" : "are") + " there twice: " + where);
  }
  for (uint64_t i = 1; i <= of; ++i) {
    // Missing rows are looked for only in tables read in full that have a manifest.
    if (!shards[i].table_read || !shards[i].manifest_found) continue;  // said above
    const auto [first, end] = shard_range(i);
    std::vector<uint64_t> lacking;
    for (uint64_t k = first; k < end; ++k)
      if (!rows.count(k)) lacking.push_back(k);
    if (!lacking.empty()) problems.push_back(shards[i].table_name + " lacks " + figures_text(lacking));
  }
  // File checks run only once the tables agree, since they go over the whole run's index range.
  if (!problems.empty()) return problems;

  // Every figure's settings file and exports are in the folder.
  std::vector<uint64_t> without_files;
  // Every figure of the whole run, 0 to count - 1, must pass files_complete, the same test
  // generate's --resume uses.
  for (uint64_t k = 0; k < plan.count; ++k)
    if (!plan.files_complete(k)) without_files.push_back(k);
  if (!without_files.empty()) {
    std::string expected = "NNNNNN.tvk";
    for (const std::string& kind : plan.exports) expected += ", ." + kind;
    problems.push_back(figures_text(without_files) + (without_files.size() == 1 ? " lacks its" : " lack their") +
                       " files in " + folder.string() + " (" + expected + ")");
    return problems;
  }

  // rows is a map keyed by figure index, so the table comes out in index order whichever shard
  // each row came from.
  run.table = header + "\n";
  for (const auto& [k, line] : rows) run.table += line + "\n";

  json merged;
  // Starts as a copy of the reference, which keeps the run keys and distributions; the per-run
  // fields are overwritten below.
  for (const auto& item : ref.items()) merged[item.key()] = item.value();
  merged["command"] = command;
  // The merged manifest describes the whole run as shard 1 of 1.
  merged["shard"] = {{"index", 1}, {"of", 1}, {"first", 0}, {"end", plan.count}};
  uint64_t jobs = 0, made = 0, skipped = 0;
  double seconds = 0;
  std::string started = ref["started"].get<std::string>(), finished = ref["finished"].get<std::string>();
  json merged_files = json::array();
  run.shard_files.clear();
  for (uint64_t i = 1; i <= of; ++i) {
    const json& m = shards[i].manifest;
    // jobs takes the largest value; made, skipped and seconds are summed, so seconds is the total
    // time across shards, not the wall time.
    jobs = std::max(jobs, m["jobs"].get<uint64_t>());
    made += m["figures"]["made"].get<uint64_t>();
    skipped += m["figures"]["skipped"].get<uint64_t>();
    seconds += m["seconds"].get<double>();
    // Text comparison gives time order because now_text writes a fixed-width "%Y-%m-%dT%H:%M:%SZ".
    started = std::min(started, m["started"].get<std::string>());  // ISO times sort as text
    finished = std::max(finished, m["finished"].get<std::string>());
    merged_files.push_back({{"manifest", shards[i].manifest_name},
                            {"table", shards[i].table_name},
                            {"command", m.contains("command") ? m["command"] : json()},
                            {"seconds", m["seconds"]}});
    // Two names per shard, which is why merge_main divides by 2.
    run.shard_files.push_back(shards[i].manifest_name);
    run.shard_files.push_back(shards[i].table_name);
  }
  merged["jobs"] = jobs;
  merged["figures"] = {{"in_shard", plan.count}, {"made", made}, {"skipped", skipped}};
  merged["table"] = "figures.csv";
  merged["started"] = started;
  merged["finished"] = finished;
  merged["seconds"] = std::round(seconds * 1000) / 1000;
  merged["merged"] = merged_files;
  run.manifest = merged.dump(2) + "\n";
  return problems;
}

// Scanned before generate parses its options, so "--merge DIR" or "--merge=DIR" anywhere in the
// arguments selects the merge.
bool wants_merge(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--merge") == 0 || std::strncmp(argv[i], "--merge=", 8) == 0) return true;
  return false;
}

int merge_main(int argc, char** argv) {
  CLI::App app{"Joins the tables and manifests of a run's shards in DIR into figures.csv and manifest.json.",
               "kelvo-host generate"};
  std::string folder;
  // The only option accepted; anything else raises ExtrasError.
  app.add_option("--merge", folder, "the folder holding every shard of one run")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ExtrasError& e) {
    std::cerr << program << ": " << e.what()
              << " (--merge DIR takes no other option: the run's settings come from the shards' manifests)\n";
    return 2;
  } catch (const CLI::ParseError& e) {
    // Exit code 0 is the --help case, which prints through app.exit.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << program << ": " << e.what() << "\n";
    return 2;
  }
  std::vector<std::string> command(argv, argv + argc);
  command.insert(command.begin(), "kelvo-host");
  merged_run run;
  const std::vector<std::string> problems = merge_shards(folder, command, run);
  // Any problem leaves the folder untouched and exits with 2.
  if (!problems.empty()) {
    for (const std::string& problem : problems) std::cerr << program << ": " << problem << "\n";
    std::cerr << program << ": nothing written\n";
    return 2;
  }
  // The table is written before the manifest, each through write_file_atomically.
  for (const auto& [name, text] : {std::make_pair("figures.csv", &run.table), std::make_pair("manifest.json", &run.manifest)})
    if (std::string problem = kvh::write_file_atomically(fs::path(folder) / name, *text); !problem.empty()) {
      std::cerr << program << ": " << problem << "\n";
      return 1;
    }
  // The figure count is the table's newlines minus the one after the header.
  std::cerr << program << ": " << run.shard_files.size() / 2 << " shards, "
            << std::count(run.table.begin(), run.table.end(), '\n') - 1 << " figures; "
            << (fs::path(folder) / "figures.csv").string() << "\n";
  return 0;
}

}  // namespace batch
