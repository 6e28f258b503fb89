// A host folder for note files, on node 0, with the kit captured for the messages.
#pragma once

#include <gtest/gtest.h>

#include "host/host_files.h"
#include "host/note_record.h"
#include "support/captured_kit.h"
#include "support/temp_dir.h"

namespace kram {

using test::CapturedKit;
using test::TempDir;

class NoteFile : public testing::Test {
 protected:
  NoteResult append(const HostFiles& where) {
    return append_note(where, 3, {"``", "`9Rex`$ bought!  `n", "`a1", "`G-150", "0"}).result;
  }
  NoteResult append() { return append(files); }

  TempDir host;
  HostFiles files{host.path(), 0};
  CapturedKit kit;
};

}  // namespace kram
