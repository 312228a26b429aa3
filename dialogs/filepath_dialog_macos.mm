// The file dialog on macOS: the Cocoa open and save panels. Built without ARC: the panels'
// temporaries go to a pool of our own, drained before returning.
#include "dialogs/filepath_dialog.h"

#import <Cocoa/Cocoa.h>

#include "dialogs/file_type_rules.h"

namespace {

enum { panel_ok = 1 };  // the panels' OK answer

// The extensions as an array of strings, each converted as ASCII.
NSMutableArray* file_types(int count, char const** types) {
  NSMutableArray* array = [NSMutableArray arrayWithCapacity:count];
  for (int i = 0; i < count; ++i) {
    [array addObject:[NSString stringWithCString:types[i] encoding:NSASCIIStringEncoding]];
  }
  return array;
}

bool ask_open(std::string& path, NSMutableArray* types) {
  NSOpenPanel* panel = [NSOpenPanel openPanel];
  [panel setAllowedFileTypes:types];
  if ([panel runModal] != panel_ok) {
    path.clear();
    return false;
  }
  path = [[[panel URL] path] UTF8String];
  return true;
}

bool ask_save(std::string& path, NSMutableArray* types) {
  NSSavePanel* panel = [NSSavePanel savePanel];
  [panel setExtensionHidden:NO];
  [panel setAllowedFileTypes:types];
  if ([panel runModal] != panel_ok) {
    path.clear();
    return false;
  }
  path = [[[panel URL] path] UTF8String];
  NSString* required = [panel requiredFileType];
  apply_extension_rule(path, required != nil ? [required UTF8String] : nullptr);
  return true;
}

}  // namespace

bool filepath_dialog(kelvo_interface* /*host*/, std::string& path, int count, char const** types, bool open) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSMutableArray* array = file_types(count, types);
  const bool confirmed = open ? ask_open(path, array) : ask_save(path, array);
  [pool drain];
  return confirmed;
}
