#pragma once
// Where files named by a script or an option may be written: screenshots,
// stores, saved level files. A bug-report script comes from anyone, so its
// writes stay inside one folder (the script's own, or the one given on the
// command line), never go through a symbolic link or onto anything but a
// plain file, and never replace the game's shipped assets unless the
// program was asked to.
//
// The program sets the policy once, before anything runs; the script
// commands and the editor's save ask it for each path.
#include <string>

class WriteGuard {
 public:
  // Writes stay inside rFolder, and relative paths resolve from it; empty:
  // a path is taken as given (from the current folder), with the other
  // rules still kept.
  static void SetFolder(const std::string& rFolder);
  static const std::string& Folder();
  // Lets a save replace a shipped asset (the level editor on a shipped board).
  static void SetAssetsWritable(bool bValue);
  static bool AssetsWritable();

  // The path to write for rPath, or empty with the reason in rError.
  static std::string Resolve(const std::string& rPath, std::string& rError);
};
