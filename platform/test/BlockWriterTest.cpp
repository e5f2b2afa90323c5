// BlockWriter: pieces collected into blocks, one handle write per block, in order.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Handle.hpp"
#include "Platform/Text.hpp"

namespace {
using platform::BlockWriter;
using platform::Handle;
constexpr std::size_t kBlock = BlockWriter::kBlock;

TEST(BlockWriter, PiecesGoOutInFullBlocksInOrder) {
  const Handle h = Handle::memory();
  BlockWriter w(h);
  std::string want;
  // Pieces of 1 to 7 bytes, and an indentation that crosses a block's end.
  for (int i = 0; i < 40000; ++i) {
    w.putChar(U'a');
    w.putChar(U'\u00e9');
    w.putText(platform::Text("xyz"));
    want += "a\u00e9xyz";
    if (i == 20000) {
      w.putSpaces(3 * kBlock);
      want += std::string(3 * kBlock, ' ');
    }
  }
  w.putSpaces(-4);
  EXPECT_LT(h.contents().size(), want.size());  // the last block waits for send()
  w.send();
  w.send();  // nothing left: no write
  EXPECT_EQ(h.contents(), want);
  const std::vector<std::string> writes = h.writes();
  for (std::size_t k = 0; k + 1 < writes.size(); ++k) {
    EXPECT_LE(writes[k].size(), kBlock) << k;
    EXPECT_GT(writes[k].size(), kBlock - 4) << k;  // no piece is longer than 4 bytes
  }
  EXPECT_EQ(h.flushCount(), 0u);
}

TEST(BlockWriter, LongPiecesAndReplacementCharacters) {
  const Handle h = Handle::memory();
  BlockWriter w(h);
  const std::string big(kBlock + 10, 'b');
  w.putChar(U'<');
  w.putUtf8(big);  // what was collected goes first, then the piece in one write
  w.putChar(static_cast<char32_t>(0xD800));
  w.putChar(static_cast<char32_t>(0x110000));
  w.send();
  EXPECT_EQ(h.writes(), (std::vector<std::string>{"<", big, "\xEF\xBF\xBD\xEF\xBF\xBD"}));
}

TEST(BlockWriter, RunSendsWhatCameBeforeAFailure) {
  const Handle h = Handle::memory();
  BlockWriter w(h);
  EXPECT_THROW(w.run([&] {
    w.putText(platform::Text("before"));
    throw std::runtime_error("failed");
  }),
               std::runtime_error);
  EXPECT_EQ(h.contents(), "before");
  w.run([&] { w.putChar(U'!'); });
  EXPECT_EQ(h.contents(), "before!");
  // When the write of what came before fails too, its error comes first.
  const Handle closed = Handle::memory();
  closed.close();
  BlockWriter c(closed);
  EXPECT_THROW(c.run([&] {
    c.putChar(U'x');
    throw std::runtime_error("failed");
  }),
               std::system_error);
}

// A padded piece copies a whole slot but adds only its own bytes; near a block's end, where the
// slot does not fit, it goes as any other piece: the block is sent when the piece itself does
// not fit, and filled to the byte when it does.
TEST(BlockWriter, PaddedPiecesAddOnlyTheirBytes) {
  const std::string slot = std::string("\x1b[0;31m") + std::string(BlockWriter::kPadded - 7, '#');
  struct Case {
    std::size_t before;  // bytes collected first
    std::vector<std::size_t> writes;
  } cases[] = {
      {0, {}},                             // fits: nothing written before send()
      {kBlock - BlockWriter::kPadded, {}}, // the slot fits exactly
      {kBlock - 10, {}},                   // the slot does not fit, the piece does
      {kBlock - 7, {}},                    // the piece fills the block to the byte
      {kBlock - 5, {kBlock - 5}},          // the piece does not fit: the block goes first
  };
  for (const Case& c : cases) {
    const Handle h = Handle::memory();
    BlockWriter w(h);
    w.putSpaces(static_cast<std::int64_t>(c.before));
    w.putPadded(slot.data(), 7);
    std::vector<std::size_t> sizes;
    for (const std::string& x : h.writes()) sizes.push_back(x.size());
    EXPECT_EQ(sizes, c.writes) << c.before;
    w.putChar(U'!');
    w.send();
    EXPECT_EQ(h.contents(), std::string(c.before, ' ') + "\x1b[0;31m!") << c.before;
  }
}

// A write that fails reports as the handle's own writes do, once; the writer stays usable.
TEST(BlockWriter, WriteErrorsThrow) {
  std::FILE* fp = std::fopen("/dev/null", "r");
  ASSERT_NE(fp, nullptr);
  const Handle h = Handle::fromFile(fp, true, "<readonly>");
  BlockWriter w(h);
  w.putText(platform::Text("x"));
  try {
    w.send();
    ADD_FAILURE() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::error_code(EBADF, std::generic_category()));
    EXPECT_STREQ(e.what(), "<readonly>: putText: Bad file descriptor");
  }
  EXPECT_NO_THROW(w.send());  // the failed block was dropped
  const Handle closed = Handle::memory();
  closed.close();
  BlockWriter c(closed);
  c.putChar(U'x');  // collected: the handle is not reached yet
  EXPECT_THROW(c.send(), std::system_error);
}
}  // namespace
