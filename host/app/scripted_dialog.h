// A modal dialog of the headless host: items are collected, and ask() takes its answer
// from the host's queue of scripted answers.
#pragma once

#include <string>
#include <vector>

#include "host/streams/ref_counted.h"
#include "kelvo/host_interfaces.h"

namespace kvh {

class headless_host;

class scripted_dialog final : public ref_counted<dialog_interface> {
 public:
  struct item {
    std::string label;
    int kind = 0;
    std::string text;
    std::vector<std::string> file_types;  // extensions offered as filters, without the dot
  };

  explicit scripted_dialog(headless_host& host) : host_(host) {}
  void set_title(const char* title) override { title_ = title != nullptr ? title : ""; }
  int add_path_item(const char* label, int kind) override;  // ids count from 1
  void set_string(int item, const char* text) override;    // unknown ids are ignored
  const char* get_string(int item) override;               // "" for an unknown id
  // Confirmed answers set the items' strings in order (fewer strings leave the rest).
  bool ask() override;
  // File filters of a file item. The filter the user ended with is the one matching the
  // extension of the item's text after ask(), else the first (1).
  void set_file_types(int item, int count, const char* const* types) override;
  int get_file_type(int item) override;

  const std::string& title() const { return title_; }
  const std::vector<item>& items() const { return items_; }
  void set_strings(const std::vector<std::string>& strings);

 private:
  headless_host& host_;
  std::string title_;
  std::vector<item> items_;
};

}  // namespace kvh
