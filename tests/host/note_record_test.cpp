/*
 * Pins down the 715-byte note record and how records gather in a NOTE file. The layout tests
 * encode a record, compare slices of the bytes and decode them again. The file tests use the
 * NoteFile fixture, whose append() writes the same note to NOTE.3 each time, so a file's expected
 * content can be built by repeating one record.
 */
#include "host/note_record.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "host/note_file_fixture.h"
#include "support/captured_kit.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kram {
namespace {
using test::CapturedKit;
using test::file_exists;
using test::read_file;
using test::TempDir;
using test::write_file;

// A string that keeps the zero bytes, so padding takes part in each comparison.
std::string bytes_of(const NoteRecord& record) {
  const auto bytes = encode_note_record(record);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The fields lie end to end without padding: 2 bytes for the number, three texts of 16, a heading
// of 165 and a message of 500, which adds up to 715.
TEST(NoteRecordLayout, FieldsAreBoundedCopiesAndTheRestIsZero) {
  NoteRecord record;
  record.reserved = -2;
  record.item_change = std::string(16, 'i');   // fills its field: no terminator
  record.bones_change = std::string(20, 'b');  // cut at the field's end
  record.extra_change = "0";
  record.heading = std::string(164, 'h');  // one zero left at the end
  record.message = "m";
  const std::string bytes = bytes_of(record);
  ASSERT_EQ(bytes.size(), 715u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xfe\xff"));  // little-endian
  EXPECT_EQ(bytes.substr(2, 16), std::string(16, 'i'));
  EXPECT_EQ(bytes.substr(18, 16), std::string(16, 'b'));
  EXPECT_EQ(bytes.substr(34, 16), std::string("0") + std::string(15, '\0'));
  EXPECT_EQ(bytes.substr(50, 165), std::string(164, 'h') + std::string(1, '\0'));
  EXPECT_EQ(bytes.substr(215, 500), std::string("m") + std::string(499, '\0'));

  const NoteRecord back = decode_note_record(reinterpret_cast<const unsigned char*>(bytes.data()));
  EXPECT_EQ(back.reserved, -2);
  // A full field has no zero to stop at, so decoding has to end at the field's width; otherwise
  // this text would run on into the 'b' bytes.
  EXPECT_EQ(back.item_change, std::string(16, 'i'));
  EXPECT_EQ(back.bones_change, std::string(16, 'b'));
  EXPECT_EQ(back.extra_change, "0");
  EXPECT_EQ(back.heading, std::string(164, 'h'));
  EXPECT_EQ(back.message, "m");
}

TEST(NoteRecordLayout, DefaultRecordIsAllZero) {
  EXPECT_EQ(bytes_of(NoteRecord{}), std::string(715, '\0'));
}

// The number wraps to a signed 16-bit value before it is written out: 70000 - 65536 = 4464, 32768
// becomes -32768, and 131077 - 2 * 65536 = 5.
TEST_F(NoteFile, PathsUseTheLow16BitsSigned) {
  struct Case {
    std::int32_t number;
    const char* name;
  } cases[] = {{3, "NOTE.3"},         {0, "NOTE.0"},          {70000, "NOTE.4464"},
               {32767, "NOTE.32767"}, {32768, "NOTE.-32768"}, {65535, "NOTE.-1"},
               {-1, "NOTE.-1"},       {131077, "NOTE.5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(files.note_path(c.number), host.path() + c.name) << c.number;
  }
}

TEST_F(NoteFile, EachAppendAddsOneWholeRecordInOrder) {
  EXPECT_EQ(append(), NoteResult::Written);
  append_note(files, 3, {"``", "second", "`b2", "`G0", "0"});
  const std::string notes = read_file(host.file("NOTE.3"));
  ASSERT_EQ(notes.size(), 1430u);
  // The same values the fixture's append() passes, set field by field.
  NoteRecord first;
  first.item_change = "`a1";
  first.bones_change = "`G-150";
  first.extra_change = "0";
  // The caller gives just the prefix of the heading; append_note adds the rule after it.
  first.heading = std::string("``").append(kNoteRule);
  first.message = "`9Rex`$ bought!  `n";
  EXPECT_EQ(notes.substr(0, 715), bytes_of(first));
  // The second record starts at byte 715, directly after the first.
  const NoteRecord second =
      decode_note_record(reinterpret_cast<const unsigned char*>(notes.data()) + 715);
  EXPECT_EQ(second.message, "second");
  EXPECT_EQ(second.item_change, "`b2");
}

TEST_F(NoteFile, AppendsUnderTheLockOnNodeTwo) {
  const HostFiles node2{host.path(), 2};
  append(node2);
  append(node2);
  EXPECT_EQ(read_file(host.file("NOTE.3")).size(), 1430u);
}

// The next record goes at the file size rounded down to a multiple of 715. With one whole record
// and 300 torn bytes the size is 1015, so it is written at 715 and the file ends at 1430. A torn
// tail is at most 714 bytes, so a full record always covers it.
TEST_F(NoteFile, ATornTailIsCoveredByTheNextRecordOnItsBoundary) {
  append();
  const std::string whole = read_file(host.file("NOTE.3"));
  struct Case {
    std::size_t records;  // whole records before the torn tail
    std::size_t torn;     // bytes of a record another writer left
  } cases[] = {{0, 1}, {0, 714}, {1, 300}, {2, 1}};
  for (const Case& c : cases) {
    std::string before;
    for (std::size_t i = 0; i < c.records; ++i) before += whole;
    write_file(host.file("NOTE.3"), before + whole.substr(0, c.torn));
    append();
    EXPECT_EQ(read_file(host.file("NOTE.3")), before + whole) << c.records << " " << c.torn;
  }
}

// The outcome still carries the path that was tried, with 70000 already wrapped to 4464, and the
// system's error, so a caller can word the failure itself.
TEST_F(NoteFile, AMissingFolderGivesBackThePathShowsNothingAndCreatesNothing) {
  const HostFiles missing{host.file("no/such/"), 0};
  const NoteOutcome note = append_note(missing, 70000, {"``", "m", "`a1", "`G-150", "0"});
  EXPECT_EQ(note.result, NoteResult::NotOpened);
  EXPECT_EQ(note.path, host.path() + "no/such/NOTE.4464");
  EXPECT_EQ(note.failure.error, ENOENT);
  EXPECT_EQ(kit.output(), "");
  // Checking the upper folder is enough, since "no/such/" cannot exist without it.
  EXPECT_FALSE(file_exists(host.file("no")));
}

}  // namespace
}  // namespace kram
